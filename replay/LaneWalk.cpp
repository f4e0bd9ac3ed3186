#include "replay/LaneWalk.h"

#include "turtle/Geometry.h"

#include <bit>
#include <cmath>

#if defined(ROBOT_LANES)
void laneWalk8(const char* p, const char* end, LaneGroup& group, double step);
void laneWalk4(const char* p, const char* end, LaneGroup& group, double step);
#endif

LaneWalk laneWalk(int lanes) {
#if defined(ROBOT_LANES)
    // Asked of the processor the program runs on, not the one it was built on.
    if (lanes == 8 && __builtin_cpu_supports("avx512f")) return laneWalk8;
    if (lanes == 4 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return laneWalk4;
#endif
    (void)lanes;
    return nullptr;
}

void clearLaneSines(LaneGroup& group) {
    // Heading 0.0 has all-zero bits, so a merely zeroed slot would match it and give cosine 0
    // instead of 1.
    const LaneSine zero{std::bit_cast<std::uint64_t>(0.0), std::sin(0.0 * RAD),
                        std::cos(0.0 * RAD)};
    for (auto& lane : group.sines)
        for (LaneSine& e : lane)
            e = zero;
}
