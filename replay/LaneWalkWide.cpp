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
inline void sinesOf(Lanes h, Lanes& s, Lanes& c) {
    const Lanes r = h * radians;
    const sinelanes::SinCos v = sinelanes::sinCos(r);
    s = v.sin;
    c = v.cos;
    if (sinelanes::any(v.library)) [[unlikely]] {
        // Through memory: a vector's lane has no address of its own.
        double rs[LANES], ss[LANES], cs[LANES];
        memcpy(rs, &r, sizeof rs);
        memcpy(ss, &s, sizeof ss);
        memcpy(cs, &c, sizeof cs);
        for (int i = 0; i < LANES; ++i)
            if (v.library[i]) ::sincos(rs[i], ss + i, cs + i);
        memcpy(&s, ss, sizeof ss);
        memcpy(&c, cs, sizeof cs);
    }
}

// How a piece finds its sines: remembered ones, computed one by one where
// they are missing; remembered ones, all computed at once where any is
// missing; or always all computed at once.
enum class Sines { remembered, rememberedOrLanes, lanes };

// The walk of a piece; the number of steps that missed a remembered sine.
template <Sines how>
uint64_t walk(const char* p, const char* end, LaneGroup& group, double D, uint64_t& steps) {
    Lanes x, y, h, a;
    memcpy(&x, group.x, sizeof x);
    memcpy(&y, group.y, sizeof y);
    memcpy(&h, group.h, sizeof h);
    memcpy(&a, group.angle, sizeof a);
    uint64_t missed = 0;
    for (; p != end; ++p) {
        switch (*p) {
        case step: {
            ++steps;
            Lanes s, c;
            if (how == Sines::lanes) {
                sinesOf(h, s, c);
            } else {
                bool miss = false;
                for (int i = 0; i < LANES; ++i) {
                    const double heading = h[i];
                    uint64_t bits;
                    memcpy(&bits, &heading, sizeof bits);
                    LaneSine& e = slotOf(group, i, bits);
                    if (e.bits != bits) [[unlikely]] {
                        miss = true;
                        if (how == Sines::remembered) {
                            const double r = heading * radians;
                            e = {bits, sin(r), cos(r)};
                        }
                    }
                    s[i] = e.sin;
                    c[i] = e.cos;
                }
                if (how == Sines::rememberedOrLanes && miss) {
                    sinesOf(h, s, c);
                    for (int i = 0; i < LANES; ++i) {
                        const double heading = h[i];
                        uint64_t bits;
                        memcpy(&bits, &heading, sizeof bits);
                        slotOf(group, i, bits) = {bits, s[i], c[i]};
                    }
                }
                missed += miss;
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
    return missed;
}

} // namespace

void LANE_WALK(const char* p, const char* end, LaneGroup& group, double D) {
    uint64_t steps = 0;
    if (!group.vectorSine) {
        walk<Sines::remembered>(p, end, group, D, steps);
        return;
    }
    if (group.piecesDirect > 0) {
        --group.piecesDirect;
        walk<Sines::lanes>(p, end, group, D, steps);
        return;
    }
    // A piece that misses at more than one step in four looks no more for
    // the next 64 (looking costs a lookup at every step).
    const uint64_t missed = walk<Sines::rememberedOrLanes>(p, end, group, D, steps);
    if (missed * 4 > steps) group.piecesDirect = 64;
}
