// A program's drawing as its window keeps it, with no window: its log, its
// timeline over the operations kept, and what it does past its budget.
#include "picture/ProgramModel.h"
#include "platform/CanvasLog.h"
#include "platform/Surface.h"
#include "turtle/RobotUnit.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {
class ProgramModelTest : public ::testing::Test {
protected:
    ProgramModelTest() { bindSurface(&surface); }

    TSurface surface{1048, 660};
    ProgramModel model{surface};
};
} // namespace

TEST_F(ProgramModelTest, PastItsBudgetItDrawsOnAndItsTimelineKeepsWhatFits) {
    CanvasLog& log = model.start();
    // A small block of marks and steps in blocks of 64, 128 and 256 KiB: most
    // of the operations, each step's line a flag on its byte.
    log.setBudget(std::size_t(512) << 10);
    const int operations = 120000;
    auto draw = [](TRobot& robot, int n) {
        for (int i = 0; i < n; ++i)
            i % 2 ? robot.RT(1.3) : robot.FD(0.7 + (i % 7) * 0.3);
    };
    TRobot robot(524, 330, 0);
    ASSERT_NO_THROW(draw(robot, operations));
    ASSERT_TRUE(log.full());
    EXPECT_EQ(log.operations(), std::uint64_t(operations));
    const std::uint64_t kept = log.steps();
    EXPECT_LT(kept, std::uint64_t(operations));
    EXPECT_GT(kept, 50000u);
    const QImage whole = surface.picture().copy();
    model.end();
    // The kept operations, then the whole picture one place further.
    ASSERT_EQ(model.openTimeline(), kept + 1);
    EXPECT_EQ(surface.picture(), whole);
    model.show(kept + 1);
    EXPECT_EQ(surface.picture(), whole);
    EXPECT_EQ(model.robot()->x, robot.X());
    EXPECT_EQ(model.robot()->heading, robot.H());
    model.show(kept);
    const QImage atKept = surface.picture().copy();
    // What the same operations draw up to there, on a clean area.
    surface.Canvas().Brush.Color = clWhite;
    surface.Canvas().FillRect(surface.ClientRect());
    TRobot again(524, 330, 0);
    draw(again, int(kept));
    EXPECT_EQ(atKept, surface.picture());
    EXPECT_EQ(model.robot()->x, again.X());
}
