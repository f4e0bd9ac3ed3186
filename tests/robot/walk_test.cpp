#include "RasterHelpers.h"
#include "SurfaceFixture.h"
#include "TempDir.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "platform/VectorState.h"
#include "replay/Replay.h"
#include "robot/BatchedWalk.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Overrides nothing, so it draws as a plain robot does, but through its
// virtual operations one call at a time.
class VirtualRobot : public TRobot {
public:
    using TRobot::TRobot;
};

struct WalkCase {
    const char* name;
    std::string letters;
    double step, left, right;
    double startX = 50, startY = 40, heading = 0;
    TGraphicsColor color = clBlack;
    std::int32_t width = 1;
};

// Everything a walk leaves behind that anyone could look at afterwards.
struct Outcome {
    QImage picture;
    double x, y, h;
    bool threw = false;
    std::int64_t penX, penY;
    TGraphicsColor penColor;
    std::int32_t penWidth;
    TBrushStyle brushStyle;
};

std::string pattern(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

// Bit for bit, except that any NaN stands for any other: which NaN an
// operation gives may depend on how the compiler laid out the code.
bool sameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

class WalkTest : public SurfaceTest {
protected:
    template <class Turtle> static void play(Turtle& t, const WalkCase& c) {
        for (const char letter : c.letters) {
            if (letter == 'F') t.FD(c.step);
            if (letter == 'L') t.LT(c.left);
            if (letter == 'R') t.RT(c.right);
        }
    }

    // The letters through a batched walk or through the robot's own calls;
    // then one more step of the robot's own, which must go on from where the
    // walk left the robot.
    Outcome run(const WalkCase& c, bool batched) {
        bind(100, 80);
        canvas().Brush.Style = TBrushStyle::bsClear; // so a pen set-up shows
        VirtualRobot virtualRobot(c.startX, c.startY, c.heading);
        TRobot plainRobot(c.startX, c.startY, c.heading);
        TRobot& robot = batched ? plainRobot : virtualRobot;
        robot.SETPC(c.color);
        robot.SETPW(c.width);
        Outcome out;
        try {
            if (batched) {
                BatchedWalk walk(robot);
                play(walk, c);
            } else {
                play(robot, c);
            }
        } catch (const EInvalidOp&) {
            out.threw = true;
        }
        out.x = robot.X(), out.y = robot.Y(), out.h = robot.H();
        if (!out.threw && std::isfinite(out.x) && std::abs(out.x) < 1e6) {
            robot.SETPC(clLime);
            robot.SETXY(robot.X() + 3, robot.Y() + 2);
        }
        out.picture = picture().copy();
        out.penX = canvas().penX(), out.penY = canvas().penY();
        out.penColor = canvas().Pen.Color, out.penWidth = canvas().Pen.Width;
        out.brushStyle = canvas().Brush.Style;
        image.reset();
        return out;
    }
};

TEST_F(WalkTest, DrawsAndEndsExactlyAsTheRobotsOwnCalls) {
    const WalkCase cases[] = {
        // Tiny steps over thousands of letters: many batches, mostly one pixel on.
        {"small steps, many batches", pattern("FLFLFLFLFLFLFR", 800), 0.1, 0.06, 0.06},
        {"long lines", pattern("FFRFL", 40), 7.3, 23, 61},
        {"wide coloured pen", pattern("FFFR", 30), 1.5, 0, 12, 50, 40, 0, clRed, 4},
        {"off the surface and back", pattern("FFFFFFFFFFR", 12), 9, 0, 91, 5, 5, 300},
        {"turns only", "LLRRLR", 1, 30, 40},
        {"huge turns", "FLFRF", 2, 1e300, -1e300},
        {"NaN heading", "FRF", 2, 0, std::nan("")},
        {"infinite turn after steps", "FFFFFFL", 3, INFINITY, 0},
        {"NaN step", "LFF", std::nan(""), 10, 10},
        // 10^17 a step: the rounding overflows after some ninety steps,
        // with steps already queued.
        {"overflow after queued steps", pattern("F", 200), 1e17, 0, 0, 50, 40, 90},
        {"overflow at once", "FFF", 1e300, 0, 0},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome own = run(c, false);
        const Outcome walked = run(c, true);
        EXPECT_TRUE(walked.picture == own.picture) << "pixels differ";
        EXPECT_EQ(walked.threw, own.threw);
        EXPECT_TRUE(sameDouble(walked.x, own.x)) << walked.x << " vs " << own.x;
        EXPECT_TRUE(sameDouble(walked.y, own.y)) << walked.y << " vs " << own.y;
        EXPECT_TRUE(sameDouble(walked.h, own.h)) << walked.h << " vs " << own.h;
        EXPECT_EQ(walked.penX, own.penX);
        EXPECT_EQ(walked.penY, own.penY);
        EXPECT_EQ(walked.penColor, own.penColor);
        EXPECT_EQ(walked.penWidth, own.penWidth);
        EXPECT_EQ(walked.brushStyle, own.brushStyle);
    }
}

TEST_F(WalkTest, OnlyAPlainRobotWithItsPenDownWalks) {
    bind(50, 50);
    TRobot plain;
    VirtualRobot derived;
    EXPECT_TRUE(BatchedWalk::canWalk(plain));
    EXPECT_FALSE(BatchedWalk::canWalk(derived));
    plain.PU();
    EXPECT_FALSE(BatchedWalk::canWalk(plain));
}

// A robot of its own kind sees every step and every turn of a replay.
class CountingRobot : public TRobot {
public:
    using TRobot::TRobot;
    int steps = 0, turns = 0;
    void SETXY(double x, double y) override {
        ++steps;
        TRobot::SETXY(x, y);
    }
    void SETH(double a) override {
        ++turns;
        TRobot::SETH(a);
    }
};

TEST_F(WalkTest, ADerivedRobotSeesEveryStepOfAReplay) {
    bind(50, 50);
    TempDir dir;
    const std::string letters = pattern("FFLxRF", 100);
    for (const bool plainFirst : {true, false}) {
        SCOPED_TRACE(plainFirst);
        CountingRobot robot;
        TRobot plain;
        TTextFile file;
        if (plainFirst) {
            file.Reset(dir.write("a.txt", letters));
            replayCommands(file, plain, 0.5, 3, 4);
            file.Close();
        }
        file.Reset(dir.write("b.txt", letters));
        replayCommands(file, robot, 0.5, 3, 4);
        file.Close();
        EXPECT_EQ(robot.steps, 300);
        EXPECT_EQ(robot.turns, 200);
    }
}

// Library code may leave the upper halves of the vector registers dirty,
// which slows every plain SSE instruction after it on many processors; a
// replay starts with them clean, whatever ran before it.
class StateProbe : public TRobot {
public:
    using TRobot::TRobot;
    void FD(double D) override {
        if (first) dirtyAtFirstStep = upperVectorStateDirty(), first = false;
        TRobot::FD(D);
    }
    bool first = true, dirtyAtFirstStep = false;
};

TEST_F(WalkTest, AReplayStartsWithTheUpperVectorStateClean) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
    asm volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");
    if (!upperVectorStateDirty()) GTEST_SKIP() << "this processor cannot tell its vector state";
    clearUpperVectorState();
    EXPECT_FALSE(upperVectorStateDirty());

    bind(50, 50);
    TempDir dir;
    StateProbe robot;
    TTextFile file;
    file.Reset(dir.write("a.txt", "FLF"));
    asm volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");
    replayCommands(file, robot, 0.5, 3, 4);
    EXPECT_FALSE(robot.dirtyAtFirstStep);
}

} // namespace
