#pragma once

#include <cstdint>

// Candidates in vector lanes. All the candidates read the same byte, so a
// group of them walks a piece of the file together, each lane a candidate
// with its own position, heading, angle and sines; a lane's arithmetic is
// the scalar walk's, operation for operation, so its end is the same to the
// bit. Only a heading that turns by less than a whole turn from within
// [0, 360) is walked so, where one correction each way is nearHeading's.
//
// The wide walks are compiled for AVX-512 and AVX2 in files of their own,
// which share no inline function with the rest of the program (the linker
// could keep their copy for everyone); they are called only on a processor
// that has the instructions.

// One remembered sine and cosine, keyed by the heading's bits.
struct LaneSine {
    std::uint64_t bits;
    double sin, cos;
};

struct LaneGroup {
    static constexpr int most = 8;
    static constexpr int log2Slots = 8;
    alignas(64) double x[most], y[most], h[most], angle[most];
    LaneSine sines[most][1 << log2Slots];
    // With the C library's sine in these lanes (see turtle/VectorSine.h), a
    // step's sines are computed all at once. The remembered ones are looked
    // up only while they are found: a piece whose steps mostly miss sends
    // the next pieces past them, until one looks again.
    bool vectorSine = false;
    int piecesDirect = 0, piecesMissing = 0;
};

using LaneWalk = void (*)(const char* p, const char* end, LaneGroup& group, double step);

// The walk of 8 lanes, of 4, or none (nullptr) on a processor without
// AVX-512 or AVX2, or in a build for another one.
LaneWalk laneWalk(int lanes);

// Every slot as the heading 0, computed as any other.
void clearLaneSines(LaneGroup& group);
