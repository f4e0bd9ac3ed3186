#pragma once

#include <cstddef>

// The sine and cosine of many radians at once in vector lanes, each the C
// library's sincos to the bit (see SineLanes.h), where this machine can be
// trusted with it: its processor has the instructions, and its C library
// gives what the lanes give on a check of a few thousand inputs taken at
// the first use. Elsewhere there is none, and callers call sincos.
using SineBatch = void (*)(const double* radians, double* sines, double* cosines,
                           std::size_t count);
using SineReference = void (*)(double radians, double* sine, double* cosine);

struct VectorSine {
    int lanes = 1;
    SineBatch batch = nullptr;
    explicit operator bool() const { return batch != nullptr; }
};

// The lanes of this width the processor can run, unchecked; none for another
// width, processor or build.
VectorSine vectorSineOf(int lanes);

// True when `sine` gives what `reference` gives, bit for bit, on the check's
// inputs: the ranges' edges and their neighbours, every grid point and the
// points halfway between, angles of whole and half degrees, and spread ones.
bool agreesWith(const VectorSine& sine, SineReference reference);

// The lanes of this width if they agree with `reference`, else none.
VectorSine checkedVectorSine(int lanes, SineReference reference);

// The widest lanes that passed the check against the C library (which runs
// once, at the first call), or none. With `lanes` given, only that width.
const VectorSine& vectorSine(int lanes = 0);
