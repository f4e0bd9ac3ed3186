#include "RasterHelpers.h"
#include "SurfaceFixture.h"
#include "TempDir.h"
#include "platform/Errors.h"
#include "platform/SvgLines.h"
#include "platform/TextFile.h"
#include "platform/VectorState.h"
#include "replay/Replay.h"
#include "turtle/BatchedWalk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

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
    // A walk takes a run of one letter in one call, as a replay hands it.
    template <class Turtle> static void play(Turtle& t, const WalkCase& c) {
        const std::string& s = c.letters;
        for (std::size_t i = 0; i < s.size();) {
            std::size_t end = i + 1;
            while (end < s.size() && s[end] == s[i])
                ++end;
            const std::uint64_t n = end - i;
            if constexpr (std::is_same_v<Turtle, BatchedWalk>) {
                if (s[i] == 'F') t.FDRun(c.step, n);
                if (s[i] == 'L') t.LTRun(c.left, n);
                if (s[i] == 'R') t.RTRun(c.right, n);
            } else {
                for (std::uint64_t k = 0; k < n; ++k) {
                    if (s[i] == 'F') t.FD(c.step);
                    if (s[i] == 'L') t.LT(c.left);
                    if (s[i] == 'R') t.RT(c.right);
                }
            }
            i = end;
        }
    }

    // The letters through a batched walk or through the robot's own calls;
    // then one more step of the robot's own, which must go on from where the
    // walk left the robot.
    Outcome run(const WalkCase& c, bool batched, bool vectorSines = true) {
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
                BatchedWalk walk(robot, vectorSines ? vectorSine() : VectorSine{});
                play(walk, c);
                walk.finish();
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
        // Runs of one letter, walked in one call.
        {"a run across the area", pattern("F", 900) + "R" + pattern("F", 700), 0.1, 0, 33.3},
        {"runs of steps and turns", pattern(pattern("F", 60) + pattern("L", 200), 25), 0.13, 0.06,
         0.06, 20, 30, 10},
        {"turns across 0 and 360", pattern(pattern("L", 3000) + "F" + pattern("R", 7000) + "F", 3),
         1, 0.07, 0.09, 50, 40, 5},
        {"a run through negative coordinates", pattern("F", 3000), 0.07, 0, 0, 50, 40, 250},
        {"a run that leaves the pixel seldom", pattern("F", 5000), 1e-3, 0, 0, 50, 40, 45},
        {"steps of exact halves", pattern("F", 400) + "L" + pattern("F", 400), 0.5, 90, 0, 3, 4,
         90},
        {"a run from a huge start", pattern("F", 400), 0.1, 0, 0, 1e16, 40, 90},
        {"a run from a subnormal start", pattern("F", 400), 0.1, 0, 0, 5e-324, 40, 135},
        {"a run of huge turns", pattern("L", 50) + "F" + pattern("R", 50) + "F", 2, 1e300, 720.5},
        // Headings that never come back, then few: the walk leaves the
        // remembered sines for the lanes and comes back to them.
        {"a turn at every letter, then squares",
         pattern("FLFFL", 4000) + pattern("FFFFR", 5000) + pattern("FL", 5000), 0.05, 0.079, 90, 20,
         30, 0},
    };
    // With the sines in lanes (where the walk starts, and goes back to when
    // the remembered ones miss) and with the C library's call alone.
    for (const WalkCase& c : cases) {
        const Outcome own = run(c, false);
        for (const bool vectorSines : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (vectorSines ? "" : ", the C library's sines"));
            const Outcome walked = run(c, true, vectorSines);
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

// A replay of a long file by a plain robot (batched: its steps' sines in
// lanes while the remembered ones miss, taken at once otherwise, the way
// asked block by block) draws and ends as a derived robot's own calls:
// headings that never come back, then few, then never again, over many
// blocks of the file.
TEST_F(WalkTest, ALongReplayOfChangingSinesDrawsAsTheRobotsOwnCalls) {
    TempDir dir;
    const std::string letters =
        pattern("FLFFL", 30000) + pattern("FFFFRRRRFFLL", 20000) + pattern("FFLFL", 30000);
    const std::string path = dir.write("long.txt", letters);
    Outcome outcome[2];
    for (const bool plain : {true, false}) {
        bind(300, 240);
        VirtualRobot derived(150, 120, 0);
        TRobot batched(150, 120, 0);
        TRobot& robot = plain ? batched : derived;
        TTextFile file;
        file.Reset(path);
        replayCommands(file, robot, 0.05, 0.079, 90);
        file.Close();
        Outcome& o = outcome[plain];
        o.picture = picture().copy();
        o.x = robot.X(), o.y = robot.Y(), o.h = robot.H();
        image.reset();
    }
    EXPECT_TRUE(outcome[1].picture == outcome[0].picture) << "pixels differ";
    EXPECT_TRUE(sameDouble(outcome[1].x, outcome[0].x));
    EXPECT_TRUE(sameDouble(outcome[1].y, outcome[0].y));
    EXPECT_TRUE(sameDouble(outcome[1].h, outcome[0].h));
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

namespace {

// Where a robot truly goes: every point its steps reach, in order.
class TracingRobot : public TRobot {
public:
    using TRobot::TRobot;
    void SETXY(double x, double y) override {
        TRobot::SETXY(x, y);
        points.emplace_back(x, y);
    }
    std::vector<std::pair<double, double>> points;
};

double distanceToSegment(std::pair<double, double> p, std::pair<double, double> a,
                         std::pair<double, double> b) {
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double px = p.first - a.first, py = p.second - a.second;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0;
    return std::hypot(px - t * dx, py - t * dy);
}

using WalkLines = WalkTest;

// The lines kept for SVG from a batched walk are the robot's own path: each
// corner is a point the robot reached, bit for bit, and every point it
// reached lies within a quarter pixel of the lines, corners within a pixel
// and arcs of tiny steps included (all but the steps on the last pixel,
// which draw no line); far fewer corners than points.
TEST_F(WalkLines, KeepTheRobotsOwnPathMergedWithinAQuarterPixel) {
    const WalkCase cases[] = {
        {"an arc of tiny steps", pattern("FL", 5000), 0.1, 0.06, 0, 200, 200},
        {"a square of sub-pixel steps", pattern(pattern("F", 37) + "R", 4), 0.13, 0, 90, 200, 200},
        {"a star", pattern("FFFFFFFFFFRRRRRRRRRRRRRRRR", 9), 9, 0, 10, 200, 200},
        {"long runs, slanted", pattern(pattern("F", 400) + "LLLLL", 3), 0.25, 17, 0, 200, 200},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        bind(400, 400);
        TracingRobot tracing(c.startX, c.startY, c.heading);
        play(tracing, c);
        image.reset();

        bind(400, 400);
        SvgLines lines;
        lines.attach(canvas());
        TRobot plain(c.startX, c.startY, c.heading);
        {
            BatchedWalk walk(plain);
            play(walk, c);
            walk.finish();
        }
        lines.detach();
        image.reset();

        std::set<std::pair<double, double>> reached(tracing.points.begin(), tracing.points.end());
        reached.emplace(c.startX, c.startY);
        std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> segments;
        std::size_t corners = 0;
        lines.forEachPolyline([&](const SvgLines::Polyline& line) {
            for (std::size_t i = 0; i < line.size(); ++i) {
                EXPECT_TRUE(reached.count(line[i])) << line[i].first << "," << line[i].second;
                if (i > 0) segments.emplace_back(line[i - 1], line[i]);
            }
            corners += line.size();
        });
        ASSERT_FALSE(segments.empty());
        // The steps on the last pixel make no line, on the raster either.
        auto pixel = [](std::pair<double, double> p) {
            return std::pair(std::llround(p.first), std::llround(p.second));
        };
        std::size_t drawn = tracing.points.size();
        while (drawn > 1 && pixel(tracing.points[drawn - 2]) == pixel(tracing.points.back()))
            --drawn;
        double farthest = 0;
        for (const auto& p : std::vector(tracing.points.begin(), tracing.points.begin() + drawn)) {
            double nearest = std::numeric_limits<double>::infinity();
            for (const auto& [a, b] : segments)
                nearest = std::min(nearest, distanceToSegment(p, a, b));
            farthest = std::max(farthest, nearest);
        }
        EXPECT_LE(farthest, 0.25 + 1e-9);
        EXPECT_LT(corners, tracing.points.size() / 3);
    }
}

} // namespace
