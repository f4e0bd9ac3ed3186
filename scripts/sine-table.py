#!/usr/bin/env python3
"""Writes the sines and cosines at the grid points k/128 (k = 0..109) that
the vector sine looks up, each as a double and the double nearest to what
is left of it, computed with 60 decimal digits.

    scripts/sine-table.py > turtle/SineTable.cpp
"""
from decimal import Decimal, getcontext

getcontext().prec = 60
ROWS = 110


def sin_cos(x):
    # Taylor's series, summed until the terms are far below the precision.
    sin, cos = Decimal(0), Decimal(0)
    term, n = Decimal(1), 0
    while abs(term) > Decimal(10) ** -70 or n < 2:
        if n % 2 == 0:
            cos += term if n % 4 == 0 else -term
        else:
            sin += term if n % 4 == 1 else -term
        n += 1
        term = term * x / n
    return sin, cos


def split(exact):
    # float() of a Decimal is correctly rounded.
    high = float(exact)
    low = float(exact - Decimal(high))
    return high, low


def main():
    print("// Written by scripts/sine-table.py; do not edit.")
    print("// sin(k/128) and cos(k/128), k = 0..109, each as a double and the double")
    print("// nearest to the rest: sin high, sin low, cos high, cos low.")
    print('#include "turtle/SineTable.h"')
    print()
    print("// A row of the table on a line:")
    print("// clang-format off")
    print("alignas(64) const double sineTable[sineTableRows * 4] = {")
    for k in range(ROWS):
        x = Decimal(k) / Decimal(128)
        s, c = sin_cos(x)
        values = split(s) + split(c)
        print("    " + ", ".join(v.hex() for v in values) + ",")
    print("};")
    print("// clang-format on")


main()
