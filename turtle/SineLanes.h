#pragma once

// The sine and cosine of LANES doubles at once, bit for bit what the C
// library's sincos gives: the algorithm of GNU libc 2.36 on x86-64 in the
// variant its resolver picks on a processor with FMA and AVX2 (__sincos_fma,
// from sysdeps/ieee754/dbl-64/s_sincos.c built with -mfma -mavx2), written
// again here operation for operation, with every multiply and add that its
// compiler fused fused here too, and in the same order.
//
// For 0 <= x < 105414350 the algorithm is a table lookup at the nearest
// k/128 and two short polynomials, with no slow path:
//   |x| < 2^-27           sin x, cos 1
//   |x| < 0.855469        sin = S(x, 0), cos = C(x, 0)
//   |x| < 2.426265        a + da = pi/2 - x in two parts; sin = C, cos = S
//   further               x - n pi/2 = a + da in two parts (pi/2 in four);
//                         by n mod 4, sin and cos are S, C, -S or -C
// with S(a, da) the sine of a + da (a polynomial below |a| < 0.126, else the
// table's sine and cosine at the grid point and polynomials of the rest) and
// C(a, da) its cosine (always the table's). Lanes outside that range (a
// sign, a huge value, NaN) go to the C library itself.
//
// The table (turtle/SineTable.cpp) is our own, each low part the double
// nearest to what its high part leaves. The C library's own low parts were
// computed to about 100 bits, not rounded exactly, and may differ from ours
// in their last bits. A lane where that could change a rounding (one in
// hundreds of thousands) is also left to the C library; every other lane is
// the library's result to the bit, by the same operations.
//
// Only for files compiled for one vector width (LANES 8 with AVX-512F, or
// 4 with AVX2 and FMA): everything here is in an unnamed namespace, so no
// copy is shared with code compiled for another processor.
#if !defined(LANES) || (LANES != 8 && LANES != 4)
#error "SineLanes.h is for a file compiled for 8 or 4 lanes"
#endif

#include "turtle/SineTable.h"

#include <immintrin.h>
#include <math.h>
#include <stdint.h>

namespace {
namespace sinelanes {

typedef double Doubles __attribute__((vector_size(LANES * sizeof(double))));
typedef long long Ints __attribute__((vector_size(LANES * sizeof(double))));

#if LANES == 8
inline Doubles fmadd(Doubles a, Doubles b, Doubles c) {
    return _mm512_fmadd_pd(a, b, c);
}
inline Doubles fmsub(Doubles a, Doubles b, Doubles c) {
    return _mm512_fmsub_pd(a, b, c);
}
// c - a·b, one rounding.
inline Doubles fnmadd(Doubles a, Doubles b, Doubles c) {
    return _mm512_fnmadd_pd(a, b, c);
}
#else
inline Doubles fmadd(Doubles a, Doubles b, Doubles c) {
    return _mm256_fmadd_pd(a, b, c);
}
inline Doubles fmsub(Doubles a, Doubles b, Doubles c) {
    return _mm256_fmsub_pd(a, b, c);
}
inline Doubles fnmadd(Doubles a, Doubles b, Doubles c) {
    return _mm256_fnmadd_pd(a, b, c);
}
#endif

// Each lane's row of the table (given as its first double's index), as
// four vectors: a row is 32 bytes, loaded whole and turned on its side,
// which costs less than gathering each column.
inline void rows(Ints at, Doubles& sn, Doubles& ssn, Doubles& cs, Doubles& ccs) {
    alignas(64) long long first[LANES];
    __builtin_memcpy(first, &at, sizeof first);
    const auto row = [&](int i) { return _mm256_load_pd(sineTable + first[i]); };
#if LANES == 8
    // Rows i and i + 4 side by side; then each half turned as a 4 x 4 block.
    // (Shuffles of GCC's own: its AVX-512 intrinsics for these start from an
    // undefined vector and warn of it.)
    typedef double Four __attribute__((vector_size(4 * sizeof(double))));
    const auto pair = [&](int i) -> Doubles {
        const Four a = row(i), b = row(i + 4);
        return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7);
    };
    const Doubles p0 = pair(0), p1 = pair(1), p2 = pair(2), p3 = pair(3);
    const Doubles even01 = __builtin_shufflevector(p0, p1, 0, 8, 2, 10, 4, 12, 6, 14);
    const Doubles odd01 = __builtin_shufflevector(p0, p1, 1, 9, 3, 11, 5, 13, 7, 15);
    const Doubles even23 = __builtin_shufflevector(p2, p3, 0, 8, 2, 10, 4, 12, 6, 14);
    const Doubles odd23 = __builtin_shufflevector(p2, p3, 1, 9, 3, 11, 5, 13, 7, 15);
    sn = __builtin_shufflevector(even01, even23, 0, 1, 8, 9, 4, 5, 12, 13);
    cs = __builtin_shufflevector(even01, even23, 2, 3, 10, 11, 6, 7, 14, 15);
    ssn = __builtin_shufflevector(odd01, odd23, 0, 1, 8, 9, 4, 5, 12, 13);
    ccs = __builtin_shufflevector(odd01, odd23, 2, 3, 10, 11, 6, 7, 14, 15);
#else
    const __m256d r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const __m256d even01 = _mm256_unpacklo_pd(r0, r1), odd01 = _mm256_unpackhi_pd(r0, r1);
    const __m256d even23 = _mm256_unpacklo_pd(r2, r3), odd23 = _mm256_unpackhi_pd(r2, r3);
    sn = _mm256_permute2f128_pd(even01, even23, 0x20);
    cs = _mm256_permute2f128_pd(even01, even23, 0x31);
    ssn = _mm256_permute2f128_pd(odd01, odd23, 0x20);
    ccs = _mm256_permute2f128_pd(odd01, odd23, 0x31);
#endif
}

inline Doubles all(double v) {
    return Doubles{} + v;
}
inline Ints all(long long v) {
    return Ints{} + v;
}
inline Doubles bitsAsDoubles(Ints v) {
    return (Doubles)v;
}
inline Ints doublesAsBits(Doubles v) {
    return (Ints)v;
}
inline Doubles magnitude(Doubles v) {
    return bitsAsDoubles(doublesAsBits(v) & 0x7FFFFFFFFFFFFFFF);
}
// The magnitude of v with the sign of s.
inline Doubles withSign(Doubles v, Doubles s) {
    return bitsAsDoubles((doublesAsBits(v) & 0x7FFFFFFFFFFFFFFF) |
                         (doublesAsBits(s) & (long long)0x8000000000000000));
}
inline bool any(Ints m) {
#if LANES == 8
    return _mm512_test_epi64_mask((__m512i)m, (__m512i)m) != 0;
#else
    return _mm256_movemask_pd((__m256d)m) != 0;
#endif
}

// The algorithm's constants (see the header above).
constexpr double big = 0x1.8p45; // big + |a| rounds |a| to a multiple of 1/128
constexpr double sn3 = -1.66666666666664880952546298448555E-01;
constexpr double sn5 = 8.33333214285722277379541354343671E-03;
constexpr double cs2 = 4.99999999999999999999950396842453E-01;
constexpr double cs4 = -4.16666666666664434524222570944589E-02;
constexpr double cs6 = 1.38888874007937613028114285595617E-03;
constexpr double s1 = -0x1.5555555555555p-3;
constexpr double s2 = 0x1.1111111110ECEp-7;
constexpr double s3 = -0x1.A01A019DB08B8p-13;
constexpr double s4 = 0x1.71DE27B9A7ED9p-19;
constexpr double s5 = -0x1.ADDFFC2FCDF59p-26;
constexpr double hp0 = 0x1.921FB54442D18p0; // pi/2 in two parts
constexpr double hp1 = 0x1.1A62633145C07p-54;
constexpr double mp1 = 0x1.921FB58000000p0; // pi/2 in four parts
constexpr double mp2 = -0x1.DDE973C000000p-27;
constexpr double pp3 = -0x1.CB3B398000000p-55;
constexpr double pp4 = -0x1.d747f23e32ed7p-83;
constexpr double hpinv = 0x1.45F306DC9C883p-1; // 2/pi
constexpr double toint = 0x1.8p52;

// The high words that bound the algorithm's ranges.
constexpr long long tinyBelow = 0x3e400000, nearBelow = 0x3feb6000, midBelow = 0x400368fd,
                    reducedBelow = 0x419921FB;

// The table's low parts enter only the first of the three steps after the
// lookup (t1); the C library's may stand from ours by less than 2^-90 of the
// high part. So where t1 moved that far (and its own rounding) either way
// still gives the same second step, everything after is the same too, as
// rounding never turns back; a lane where it would not is the C library's.
inline Ints unsure(Doubles high, Doubles t1, Doubles times, Doubles by) {
    const Doubles reach = magnitude(high) * 0x1p-90 + magnitude(t1) * 0x1p-51;
    return fnmadd(times, by, t1 + reach) != fnmadd(times, by, t1 - reach);
}

struct SinCos {
    Doubles sin, cos;
    Ints library; // lanes to take from the C library instead
};

inline SinCos sinCos(Doubles x) {
    const Ints high = doublesAsBits(x) >> 32; // negative where the sign is set
    const Ints library0 = (high < 0) | (high >= reducedBelow);
    const Ints tiny = high < tinyBelow, near = high < nearBelow, mid = high < midBelow;

    // pi/2 - x in two parts.
    const Doubles y = all(hp0) - x;
    const Doubles a3 = y + hp1;
    const Doubles da3 = (y - a3) + hp1;
    // x - n pi/2 in two parts.
    const Doubles t = fmadd(x, all(hpinv), all(toint));
    const Doubles xn = t - toint;
    const Ints n = doublesAsBits(t) & 3;
    const Doubles y4 = fnmadd(xn, all(mp2), fnmadd(xn, all(mp1), x));
    const Doubles t2 = fnmadd(xn, all(pp3), y4);
    Doubles db = fnmadd(xn, all(pp3), y4 - t2);
    const Doubles b = fnmadd(xn, all(pp4), t2);
    db = db + fnmadd(xn, all(pp4), t2 - b);
    // The C library turns quadrants 1 and 2 into 3 and 0 by a sign.
    const Ints flip = (n == 1) | (n == 2);
    const Doubles a4 = flip ? -b : b, da4 = flip ? -db : db;

    const Doubles a = near ? x : mid ? a3 : a4;
    const Doubles da = near ? all(0.0) : mid ? da3 : da4;

    // The grid point nearest |a| and the rest; a lane whose a is no angle
    // here looks up row 0.
    const Doubles absA = magnitude(a);
    const Doubles u = all(big) + absA;
    Ints k = doublesAsBits(u) & 0xFFFFFFFF;
    k = (library0 | tiny | (k >= sineTableRows)) ? all(0LL) : k;
    const Ints at = k << 2;
    Doubles sn, ssn, cs, ccs;
    rows(at, sn, ssn, cs, ccs);
    const Doubles rest = absA - (u - big);

    // S(a, da), from the table.
    const Doubles dS = a <= 0.0 ? -da : da;
    const Doubles xx = rest * rest;
    const Doubles s = rest + fmadd(rest * xx, fmadd(xx, all(sn5), all(sn3)), dS);
    const Doubles c = fmadd(rest, dS, xx * fmadd(xx, fmadd(xx, all(cs6), all(cs4)), all(cs2)));
    const Doubles st1 = fmadd(s, ccs, ssn);
    const Doubles st2 = fnmadd(sn, c, st1);
    const Doubles st3 = fmadd(cs, s, st2);
    const Doubles sinTable = sn + st3;
    // S(a, da) by its polynomial, near 0.
    const Doubles aa = a * a;
    const Doubles poly =
        fmadd(fmadd(fmadd(fmadd(all(s5), aa, all(s4)), aa, all(s3)), aa, all(s2)), aa, all(s1));
    const Doubles sinPoly = a + fmadd(fmsub(poly, a, 0.5 * da), aa, da);
    const Ints polynomial = absA < 0.126;
    const Doubles S = polynomial ? sinPoly : withSign(sinTable, a);

    // C(a, da), from the table.
    const Doubles dC = a < 0.0 ? -da : da;
    const Doubles r = rest + dC;
    const Doubles rr = r * r;
    const Doubles sc = fmadd(r * rr, fmadd(rr, all(sn5), all(sn3)), r);
    const Doubles cc = rr * fmadd(rr, fmadd(rr, all(cs6), all(cs4)), all(cs2));
    const Doubles ct1 = fnmadd(sc, ssn, ccs);
    const Doubles ct2 = fnmadd(cs, cc, ct1);
    const Doubles ct3 = fnmadd(sn, sc, ct2);
    const Doubles C = cs + ct3;

    const Ints tableDoubt = (~polynomial & unsure(sn, st1, sn, c)) | unsure(cs, ct1, cs, cc);

    // Which of S and C each is, by the range and the quadrant.
    const Ints odd = (n & 1) != 0, negative = (n & 2) != 0;
    const Doubles C4 = negative ? -C : C;
    Doubles sine = near ? S : mid ? magnitude(C) : odd ? C4 : S;
    Doubles cosine = near ? C : mid ? S : odd ? S : C4;
    sine = tiny ? x : sine;
    cosine = tiny ? all(1.0) : cosine;
    return {sine, cosine, library0 | (~tiny & tableDoubt)};
}

// The same over LANES values in memory, the C library's lanes filled in.
inline void sinCos(const double* x, double* sines, double* cosines) {
    Doubles v;
    __builtin_memcpy(&v, x, sizeof v);
    const SinCos r = sinCos(v);
    __builtin_memcpy(sines, &r.sin, sizeof r.sin);
    __builtin_memcpy(cosines, &r.cos, sizeof r.cos);
    if (any(r.library)) [[unlikely]]
        for (int i = 0; i < LANES; ++i)
            if (r.library[i]) ::sincos(x[i], sines + i, cosines + i);
}

} // namespace sinelanes
} // namespace
