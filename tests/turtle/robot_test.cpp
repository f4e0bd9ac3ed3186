#include "platform/Errors.h"
#include "turtle/RobotUnit.h"

#include "RasterHelpers.h"
#include "SurfaceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Pixels = std::set<std::pair<int, int>>;

class RobotTest : public SurfaceTest {
protected:
    void SetUp() override { bind(200, 200); }
};

TEST_F(RobotTest, BindingPaintsTheSurfaceWhiteOnceOnly) {
    image.reset();
    auto first = std::make_unique<TImage>();
    first->resize(20, 10);
    first->Canvas().Brush.Color = clRed;
    first->Canvas().FillRect(first->ClientRect());
    SETIMAGE(first.get());
    EXPECT_EQ(MYIMAGE, &first->surface());
    EXPECT_TRUE(inkedPixels(first->picture()).empty());

    TRobot a(2, 5, 90);
    a.FD(5);
    const Pixels drawn = inkedPixels(first->picture());
    EXPECT_EQ(drawn.size(), 5u);
    TRobot b;
    EXPECT_EQ(inkedPixels(first->picture()), drawn);

    TImage other;
    other.resize(30, 30);
    SETIMAGE(&other);
    EXPECT_EQ(MYIMAGE, &first->surface());
    EXPECT_FALSE(other.hasCanvas());
}

TEST_F(RobotTest, CreateStartsAtTheCentreByRealHalves) {
    struct Case {
        int w, h;
        double x, y;
    } cases[] = {{1048, 660, 524, 330}, {101, 51, 50.5, 25.5}};
    for (const Case& c : cases) {
        bind(c.w, c.h);
        TRobot r;
        EXPECT_EQ(r.X(), c.x);
        EXPECT_EQ(r.Y(), c.y);
        EXPECT_EQ(r.H(), 0);
        EXPECT_TRUE(r.isDown());
        EXPECT_EQ(r.penColor(), clBlack);
        EXPECT_EQ(r.penWidth(), 1);
        EXPECT_EQ(r.VALUE, 0);
    }
}

TEST_F(RobotTest, ForwardMovesAlongTheHeadingAndDraws) {
    struct Case {
        double heading, d, x, y;
        Pixels ends; // the first and the last pixel drawn
        std::size_t count;
    } cases[] = {
        {0, 10, 100, 90, {{100, 100}, {100, 91}}, 10},
        {90, 10, 110, 100, {{100, 100}, {109, 100}}, 10},
        {180, 10, 100, 110, {{100, 100}, {100, 109}}, 10},
        {270, 10, 90, 100, {{100, 100}, {91, 100}}, 10},
        {0, -10, 100, 110, {{100, 100}, {100, 109}}, 10},
        // 400 degrees moves as 40: to (106.43, 92.34), drawn up to (106, 92)
        {400,
         10,
         100 + 10 * std::sin(40 * RAD),
         100 - 10 * std::cos(40 * RAD),
         {{100, 100}, {105, 93}},
         8},
    };
    for (const Case& c : cases) {
        bind(200, 200);
        TRobot r(100, 100, c.heading);
        EXPECT_EQ(r.H(), c.heading); // kept as given until the first turn
        r.FD(c.d);
        EXPECT_NEAR(r.X(), c.x, 1e-12) << c.heading;
        EXPECT_NEAR(r.Y(), c.y, 1e-12) << c.heading;
        const Pixels drawn = inkedPixels(picture());
        EXPECT_EQ(drawn.size(), c.count) << c.heading;
        for (const auto& p : c.ends)
            EXPECT_TRUE(drawn.count(p)) << c.heading << ": " << p.first << "," << p.second;
    }
}

TEST_F(RobotTest, TinyStepsAccumulateExactlyAndDrawBetweenRoundedPoints) {
    TRobot r(100, 100, 90);
    for (int i = 0; i < 10; ++i)
        r.FD(0.1);
    EXPECT_NEAR(r.X(), 101.0, 1e-12);
    EXPECT_NE(r.X(), 101.0); // the real position is never rounded
    // 100.5 rounds to 100 (ties to even), 100.6 to 101: one segment, one pixel.
    EXPECT_EQ(inkedPixels(picture()), (Pixels{{100, 100}}));
}

TEST_F(RobotTest, HeadingsAreBroughtIntoTheCircle) {
    struct Case {
        double start;
        char op;
        double arg, expected;
    } cases[] = {
        {350, 'R', 30, 20},     {10, 'L', 30, 340},  {0, 'S', 360, 0},
        {0, 'S', -30, 330},     {0, 'S', -720, 0},   {0, 'S', 725, 5},
        {0, 'S', 359.5, 359.5}, {0, 'S', -1e-20, 0}, {0, 'S', 1e6 + 30, 310},
    };
    for (const Case& c : cases) {
        TRobot r(0, 0, c.start);
        if (c.op == 'R')
            r.RT(c.arg);
        else if (c.op == 'L')
            r.LT(c.arg);
        else
            r.SETH(c.arg);
        EXPECT_DOUBLE_EQ(r.H(), c.expected) << c.op << c.arg;
    }
}

TEST_F(RobotTest, AnyFiniteHeadingEndsInRange) {
    for (double a : {1e300, -1e300, 1e20, -3.6e17, 1e16 + 1, 5e-324, -5e-324}) {
        TRobot r(0, 0, 0);
        r.SETH(a);
        EXPECT_GE(r.H(), 0) << a;
        EXPECT_LT(r.H(), 360) << a;
    }
    TRobot r(0, 0, 0);
    EXPECT_THROW(r.SETH(INFINITY), EInvalidOp);
    EXPECT_THROW(r.RT(-INFINITY), EInvalidOp);
    r.SETH(NAN);
    EXPECT_TRUE(std::isnan(r.H()));
}

TEST_F(RobotTest, PenUpMovesWithoutDrawing) {
    TRobot r(10, 10, 90);
    r.PU();
    r.SETXY(50, 10);
    EXPECT_EQ(r.X(), 50);
    EXPECT_TRUE(inkedPixels(picture()).empty());
    r.PD();
    r.SETXY(53, 10);
    EXPECT_EQ(inkedPixels(picture()), (Pixels{{50, 10}, {51, 10}, {52, 10}}));
    r.SETPEN(false);
    EXPECT_FALSE(r.isDown());
    r.SETPEN(true);
    EXPECT_TRUE(r.isDown());
}

TEST_F(RobotTest, MoveJumpsWhateverThePenAndTheCanvasFollows) {
    TRobot r(10, 10, 0);
    r.MOVEXY(10.5, 11.5);
    EXPECT_EQ(MYIMAGE->Canvas().penX(), 10);
    EXPECT_EQ(MYIMAGE->Canvas().penY(), 12);
    r.MOVEXY(-0.5, 2.5);
    EXPECT_EQ(MYIMAGE->Canvas().penX(), 0);
    EXPECT_EQ(MYIMAGE->Canvas().penY(), 2);
    EXPECT_TRUE(inkedPixels(picture()).empty());
}

TEST_F(RobotTest, SetXAndSetYChangeOneCoordinate) {
    TRobot r(10, 20, 0);
    r.SETX(14);
    EXPECT_EQ(r.X(), 14);
    EXPECT_EQ(r.Y(), 20);
    r.SETY(17);
    EXPECT_EQ(r.X(), 14);
    EXPECT_EQ(r.Y(), 17);
    EXPECT_EQ(inkedPixels(picture()),
              (Pixels{{10, 20}, {11, 20}, {12, 20}, {13, 20}, {14, 20}, {14, 19}, {14, 18}}));
}

TEST_F(RobotTest, ColourAndWidthApplyToLaterLines) {
    TRobot r(10, 10, 90);
    r.SETPC(clRed);
    r.SETPW(3);
    EXPECT_TRUE(inkedPixels(picture()).empty());
    r.FD(10);
    EXPECT_EQ(colorAt(picture(), 15, 9), clRed);
    EXPECT_EQ(colorAt(picture(), 15, 11), clRed);
    EXPECT_EQ(colorAt(picture(), 15, 12), clWhite);
}

TEST_F(RobotTest, TowardsGivesTheCompassBearing) {
    struct Case {
        double x, y, heading;
    } cases[] = {{100, 50, 0},  {150, 100, 90}, {100, 150, 180}, {50, 100, 270}, {100, 100, 0},
                 {110, 90, 45}, {90, 110, 225}, {110, 110, 135}, {90, 90, 315}};
    for (const Case& c : cases) {
        TRobot r(100, 100, 33);
        r.TOWARDS(c.x, c.y);
        EXPECT_DOUBLE_EQ(r.H(), c.heading) << c.x << "," << c.y;
    }
}

TEST_F(RobotTest, DistanceAndNearness) {
    TRobot r(100, 100, 0);
    EXPECT_DOUBLE_EQ(r.DIST(103, 104), 5);
    EXPECT_TRUE(r.ISNEAR(109.99, 100));
    EXPECT_FALSE(r.ISNEAR(110, 100));
    EXPECT_FALSE(r.ISNEAR(106, 108));
}

TEST_F(RobotTest, CoordinatesBeyondSixtyFourBitsAreInvalidOperations) {
    TRobot r(10, 10, 90);
    for (double bad : {1e19, -1e19, double(NAN), double(INFINITY)}) {
        try {
            r.SETXY(bad, 10);
            ADD_FAILURE() << bad;
        } catch (const EInvalidOp& e) {
            EXPECT_STREQ(e.what(), "Invalid floating point operation");
        }
        EXPECT_EQ(r.X(), 10); // the failed move left the robot where it was
    }
    EXPECT_THROW(r.FD(1e300), EInvalidOp);
    EXPECT_THROW(r.FD(NAN), EInvalidOp);
    r.PU();
    EXPECT_THROW(r.SETXY(NAN, 0), EInvalidOp);
}

TEST_F(RobotTest, FarLinesAreClippedToTheSurface) {
    TRobot r(100, 100, 0);
    r.SETXY(1e15, -1e15);
    r.SETXY(-9e18, 9e18);
    EXPECT_FALSE(inkedPixels(picture()).empty());
}

} // namespace
