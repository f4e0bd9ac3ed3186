// What a surface keeps of a program's robot operations reads back exactly:
// each step's pose and marks, whether kept as its pose or as the operation
// alone.
#include "SurfaceFixture.h"
#include "platform/CanvasLog.h"
#include "turtle/KeptOperations.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {
// A robot whose steps end elsewhere than the arithmetic says: it is kept
// by its poses.
class TDriftingRobot : public TRobot {
public:
    using TRobot::TRobot;
    void SETXY(double NEWX, double NEWY) override { TRobot::SETXY(NEWX + 0.25, NEWY); }
};

class KeptOperations : public SurfaceTest {
protected:
    void SetUp() override {
        bind(300, 300);
        keepRobotOperations(log);
        image->surface().setLog(&log);
    }
    void TearDown() override {
        image->surface().setLog(nullptr);
        SurfaceTest::TearDown();
    }
    void keep(const TRobot& robot) {
        expected.push_back({robot.X(), robot.Y(), robot.H(), log.marks()});
    }
    void expectAllRead() {
        ASSERT_EQ(log.steps(), expected.size());
        auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        std::size_t i = 0;
        log.forEachStep([&](const CanvasLog::Step& s) {
            const CanvasLog::Step& e = expected[i];
            EXPECT_TRUE(same(s.x, e.x) && same(s.y, e.y) && same(s.heading, e.heading) &&
                        s.marks == e.marks)
                << "step " << i << " in order";
            ++i;
        });
        for (std::size_t k : {std::size_t(0), std::size_t(255), std::size_t(256), std::size_t(257),
                              expected.size() / 2, expected.size() - 1}) {
            if (k >= expected.size()) continue;
            const CanvasLog::Step s = log.step(k), &e = expected[k];
            EXPECT_TRUE(same(s.x, e.x) && same(s.y, e.y) && same(s.heading, e.heading) &&
                        s.marks == e.marks)
                << "step " << k << " alone";
        }
    }
    CanvasLog log;
    std::vector<CanvasLog::Step> expected;
};
} // namespace

TEST_F(KeptOperations, RobotsTakingTurnsWithChangingStepsReadBackBitForBit) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-3, 3), angle(-400, 400);
    TRobot a(150, 150, 0), b(20.5, 280, 725);
    TDriftingRobot c(100, 100, 90);
    for (int i = 0; i < 3000; ++i) {
        TRobot& r = i % 7 == 0 ? b : (i % 11 == 0 ? static_cast<TRobot&>(c) : a);
        switch (i % 5) {
        case 0:
        case 1:
            r.FD(i % 3 == 0 ? 0.1 : step(random)); // the same step, or a new one
            break;
        case 2:
            r.RT(i % 4 == 0 ? 90 : angle(random));
            break;
        case 3:
            r.LT(0.036);
            break;
        case 4:
            if (i % 20 == 4)
                r.SETXY(step(random) * 40 + 150, 150);
            else
                r.POINT(3);
            break;
        }
        keep(r);
    }
    expectAllRead();
}

TEST_F(KeptOperations, OddValuesAreKeptAsTheyAre) {
    TRobot r(0, 0, 0);
    r.SETH(-0.0), keep(r);
    r.FD(1e17), keep(r);
    r.FD(-1e17), keep(r);
    r.RT(std::numeric_limits<double>::denorm_min()), keep(r);
    r.LT(-0.0), keep(r);
    r.SETXY(-0.0, 5), keep(r);
    r.FD(std::numeric_limits<double>::denorm_min()), keep(r);
    r.MOVEXY(3, 4), keep(r);
    expectAllRead();
}

TEST_F(KeptOperations, AStraightRunOfOneStepKeepsAByteAnOperation) {
    TRobot r(150, 150, 90);
    for (int i = 0; i < 100000; ++i) {
        r.FD(0.001);
        keep(r);
    }
    expectAllRead();
    // Its marks and a block or two: far below the 32 bytes of a pose.
    EXPECT_LT(log.bytes(), std::size_t(8) << 20);
}

// The marks made again on a clean area give the very pixels the robots drew,
// up to any step and from any step on: a plain step's line kept as a flag
// on its byte as much as a mark kept whole (a pen changed, a robot of
// another kind, a point, a jump, a step off the area).
TEST_F(KeptOperations, TheMarksMadeAgainGiveThePixelsDrawnUpToEveryStep) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> step(-6, 6), angle(-200, 200);
    TRobot a(150, 150, 0), b(40.5, 260, 30);
    TDriftingRobot c(100, 100, 90);
    struct Seen {
        std::uint64_t marks;
        QImage picture;
    };
    std::vector<Seen> seen;
    const TGraphicsColor colors[] = {clBlack, clRed, clBlue};
    for (int i = 0; i < 6000; ++i) {
        TRobot& r = i % 13 == 0 ? b : (i % 29 == 0 ? static_cast<TRobot&>(c) : a);
        switch (i % 6) {
        case 0:
        case 1:
        case 2:
            r.FD(i % 4 == 0 ? 1.5 : step(random));
            break;
        case 3:
            r.RT(i % 5 == 0 ? 90 : angle(random));
            break;
        case 4:
            r.LT(7.5);
            break;
        case 5:
            if (i % 60 == 5) r.SETPC(colors[(i / 60) % 3]);
            if (i % 90 == 5) r.SETPW(1 + (i / 90) % 3);
            if (i % 150 == 5) r.PU();
            if (i % 150 == 35) r.PD();
            if (i % 200 == 5) r.POINT(2), keep(r);
            if (i % 170 == 11) r.SETXY(step(random) * 30 + 150, 400), keep(r); // off the area
            r.SETH(r.H() + 1); // an operation of the general kind
            break;
        }
        keep(r);
        if (i % 97 == 0 || i == 5999) seen.push_back({log.marks(), picture().copy()});
    }
    expectAllRead();
    image->surface().setLog(nullptr);
    const auto clean = [&] {
        canvas().Brush.Color = clWhite;
        canvas().Brush.Style = TBrushStyle::bsSolid;
        canvas().FillRect(image->surface().ClientRect());
    };
    // From the start up to each, and on from the one before.
    std::uint64_t made = 0;
    clean();
    for (const Seen& s : seen) {
        log.replay(canvas(), made, s.marks);
        made = s.marks;
        EXPECT_TRUE(picture() == s.picture) << "on to mark " << s.marks;
    }
    for (const std::size_t k : {std::size_t(3), seen.size() / 2, seen.size() - 1}) {
        clean();
        log.replay(canvas(), 0, seen[k].marks);
        EXPECT_TRUE(picture() == seen[k].picture) << "up to mark " << seen[k].marks;
    }
    // Step by step, told after each.
    clean();
    std::size_t told = 0;
    log.replaySteps(canvas(), [&](const CanvasLog::Step& s) {
        EXPECT_EQ(s.marks, expected[told].marks);
        ++told;
    });
    EXPECT_EQ(told, expected.size());
    EXPECT_TRUE(picture() == seen.back().picture);
}

// A program of plain steps and turns keeps at most two bytes an operation,
// the lines its steps draw among them.
TEST_F(KeptOperations, PlainStepsAndTurnsKeepAtMostTwoBytesAnOperation) {
    TRobot r(150, 150, 90);
    constexpr int operations = 1000000; // far more than its first, small blocks hold
    for (int i = 0; i < operations / 2; ++i) {
        r.FD(0.1);
        r.RT(0.036);
    }
    EXPECT_EQ(log.operations(), std::uint64_t(operations));
    EXPECT_EQ(log.steps(), std::size_t(operations));
    EXPECT_GT(log.marks(), 10000u);
    EXPECT_LE(log.bytes(), std::size_t(2 * operations));
}
