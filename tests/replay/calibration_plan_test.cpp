// The calibration's plan and choice without a window: the candidates, and
// which one wins for files whose answer is known.
#include "replay/CalibrationPlan.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CalibrationPlan, ThirtyOneAnglesFromFiftyToEightyThousandths) {
    const std::vector<double> angles = CalibrationPlan::angles();
    ASSERT_EQ(angles.size(), 31u);
    ASSERT_EQ(CalibrationPlan::candidates, 31);
    for (int I = 50; I <= 80; ++I)
        EXPECT_EQ(angles[std::size_t(I - 50)], I / 1000.0);
    EXPECT_EQ(CalibrationPlan::step, 0.1);
}

// A figure of n equal sides, each of `side` steps and a turn of 360 / n
// degrees at `unit` degrees a letter: it closes at that unit alone.
std::string polygon(int sides, int side, int turnLetters) {
    std::string letters;
    for (int s = 0; s < sides; ++s)
        letters += std::string(std::size_t(side), 'F') + std::string(std::size_t(turnLetters), 'R');
    return letters;
}

TEST(CalibrationPlan, ChoosesTheAngleWhosePathEndsNearestTheTarget) {
    struct Case {
        const char* name;
        std::string letters;
        double angle, distance;
    } cases[] = {
        {"empty", "", 0.05, 0},
        {"no command letters", "xyz\n", 0.05, 0},
        {"straight ahead", "FFFF", 0.05, 0.4},
        {"a square at 0.06", polygon(4, 3000, 1500), 0.06, 0},
        {"a hexagon at 0.075", polygon(6, 2000, 800), 0.075, 0},
        // No end within 1000 pixels: the nearest still wins.
        {"far away", std::string(20000, 'F'), 0.05, 2000},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write("f.txt", c.letters);
        const AngleChoice choice = chooseAngle(file, 524, 330, 0, 524, 330);
        EXPECT_EQ(choice.angle, c.angle);
        EXPECT_NEAR(choice.distance, c.distance, 1e-6);
        EXPECT_EQ(choice.stepped, c.letters.find('F') != std::string::npos);
    }
}

} // namespace
