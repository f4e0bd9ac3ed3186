// The lanes' walk, compiled once for each vector width with that width's
// instructions (LANES and LANE_WALK are set by the build). Nothing here is
// an inline function or a template another file also uses: every helper is
// this file's own.
#include "replay/LaneWalk.h"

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

} // namespace

void LANE_WALK(const char* p, const char* end, LaneGroup& group, double D) {
    Lanes x, y, h, a;
    memcpy(&x, group.x, sizeof x);
    memcpy(&y, group.y, sizeof y);
    memcpy(&h, group.h, sizeof h);
    memcpy(&a, group.angle, sizeof a);
    for (; p != end; ++p) {
        switch (*p) {
        case step: {
            Lanes s, c;
            for (int i = 0; i < LANES; ++i) {
                const double heading = h[i];
                uint64_t bits;
                memcpy(&bits, &heading, sizeof bits);
                LaneSine& e =
                    group.sines[i][(bits * 0x9E3779B97F4A7C15u) >> (64 - LaneGroup::log2Slots)];
                if (e.bits != bits) [[unlikely]] {
                    const double r = heading * radians;
                    e = {bits, sin(r), cos(r)};
                }
                s[i] = e.sin;
                c[i] = e.cos;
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
}
