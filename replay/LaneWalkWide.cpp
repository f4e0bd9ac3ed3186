// The lanes' walk, compiled once for each vector width with that width's
// instructions (LANES and LANE_WALK are set by the build). Nothing here is
// an inline function or a template another file also uses: every helper is
// this file's own.
#include "replay/LaneWalk.h"
#include "turtle/SineLanes.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

namespace {

// The robot's constant and letters, written again so that no header with
// inline code comes in.
constexpr double radians = 1.7453292519943296E-0002; // pi / 180
constexpr char step = 'F', left = 'L', right = 'R';

typedef double Lanes __attribute__((vector_size(LANES * sizeof(double))));

// A lane's heading kept in [0, 360) after a turn of less than a whole one:
// what nearHeading's two loops do there, each at most once.
inline Lanes near(Lanes h) {
    h = h < 0.0 ? h + 360.0 : h;
    return h >= 360.0 ? h - 360.0 : h;
}

inline LaneSine& slotOf(LaneGroup& group, int lane, uint64_t bits) {
    return group.sines[lane][(bits * 0x9E3779B97F4A7C15u) >> (64 - LaneGroup::log2Slots)];
}

// All the lanes' sines, the C library's where the vector sine leaves a lane.
// Returned, not written through a reference: a vector whose address is taken
// lives in memory, and each step would then read back what it wrote in
// pieces, which stalls.
struct LaneSines {
    Lanes s, c;
};
inline LaneSines sinesOf(Lanes h) {
    const Lanes r = h * radians;
    const sinelanes::SinCos v = sinelanes::sinCos(r);
    if (!sinelanes::any(v.library)) [[likely]]
        return {v.sin, v.cos};
    double rs[LANES], ss[LANES], cs[LANES];
    memcpy(rs, &r, sizeof rs);
    memcpy(ss, &v.sin, sizeof ss);
    memcpy(cs, &v.cos, sizeof cs);
    for (int i = 0; i < LANES; ++i)
        if (v.library[i]) ::sincos(rs[i], ss + i, cs + i);
    LaneSines out;
    memcpy(&out.s, ss, sizeof ss);
    memcpy(&out.c, cs, sizeof cs);
    return out;
}

// How a piece finds its sines: remembered ones, computed one by one where
// they are missing (a step where a lane or two miss costs little so); or
// all computed at once, always.
enum class Sines { remembered, lanes };

// The walk of a piece: its steps, and how many of its lanes' sines were not
// remembered.
// (Counted in locals: a count behind a reference might be the group's
// memory, and would be loaded and stored at every step.)
struct Walked {
    uint64_t steps, missed;
};
template <Sines how> Walked walk(const char* p, const char* end, LaneGroup& group, double D) {
    Lanes x, y, h, a;
    memcpy(&x, group.x, sizeof x);
    memcpy(&y, group.y, sizeof y);
    memcpy(&h, group.h, sizeof h);
    memcpy(&a, group.angle, sizeof a);
    uint64_t steps = 0, missed = 0;
    for (; p != end; ++p) {
        switch (*p) {
        case step: {
            ++steps;
            Lanes s, c;
            if (how == Sines::lanes) {
                const LaneSines v = sinesOf(h);
                s = v.s;
                c = v.c;
            } else {
                for (int i = 0; i < LANES; ++i) {
                    const double heading = h[i];
                    uint64_t bits;
                    memcpy(&bits, &heading, sizeof bits);
                    LaneSine& e = slotOf(group, i, bits);
                    if (e.bits != bits) [[unlikely]] {
                        ++missed;
                        const double r = heading * radians;
                        e = {bits, sin(r), cos(r)};
                    }
                    s[i] = e.sin;
                    c[i] = e.cos;
                }
            }
            // The robot's step: x + D·sin, y − D·cos.
            x = x + D * s;
            y = y - D * c;
            break;
        }
        case left:
            h = near(h - a);
            break;
        case right:
            h = near(h + a);
            break;
        default:
            break;
        }
    }
    memcpy(group.x, &x, sizeof x);
    memcpy(group.y, &y, sizeof y);
    memcpy(group.h, &h, sizeof h);
    return {steps, missed};
}

} // namespace

void LANE_WALK(const char* p, const char* end, LaneGroup& group, double D) {
    if (!group.vectorSine) {
        walk<Sines::remembered>(p, end, group, D);
        return;
    }
    if (group.piecesDirect > 0) {
        --group.piecesDirect;
        walk<Sines::lanes>(p, end, group, D);
        return;
    }
    // After two pieces in a row that missed more than a lane's sine a step,
    // the next 64 look no more: computing all the lanes' sines at every step
    // then costs less than looking and computing the missing ones. (A random
    // file misses a lane's in a few steps of ten.)
    const Walked walked = walk<Sines::remembered>(p, end, group, D);
    group.piecesMissing = walked.missed > walked.steps ? group.piecesMissing + 1 : 0;
    if (group.piecesMissing == 2) {
        group.piecesMissing = 0;
        group.piecesDirect = 64;
    }
}
