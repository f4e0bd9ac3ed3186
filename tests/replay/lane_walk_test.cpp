// The calibration walks its candidates in vector lanes wherever the
// processor has them, and nowhere else.
#include "replay/LaneWalk.h"

#include <gtest/gtest.h>

TEST(LaneWalk, TheWidthsAreThoseTheProcessorRuns) {
#if defined(__x86_64__)
    EXPECT_EQ(laneWalk(8) != nullptr, bool(__builtin_cpu_supports("avx512f")));
    EXPECT_EQ(laneWalk(4) != nullptr,
              __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"));
#else
    EXPECT_EQ(laneWalk(8), nullptr);
    EXPECT_EQ(laneWalk(4), nullptr);
#endif
    EXPECT_EQ(laneWalk(2), nullptr);
    EXPECT_EQ(laneWalk(1), nullptr);
}
