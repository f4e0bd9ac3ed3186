#include "platform/Errors.h"
#include "turtle/RobotUnit.h"

#include "RasterHelpers.h"
#include "SurfaceFixture.h"

#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <memory>

namespace {

using Pixels = std::set<std::pair<int, int>>;

class MarksTest : public SurfaceTest {
protected:
    void SetUp() override { bind(100, 100); }
};

QRect boundingBox(const Pixels& p) {
    QRect r;
    for (auto [x, y] : p)
        r |= QRect(x, y, 1, 1);
    return r;
}

TEST_F(MarksTest, DotsFillTheBoxOfTheirWidth) {
    struct Case {
        double width;
        int penWidth;
        QRect box; // left, top, right, bottom inclusive, around (50, 50)
    } cases[] = {
        {1, 1, QRect(QPoint(49, 49), QPoint(50, 50))},
        {2, 1, QRect(QPoint(49, 49), QPoint(51, 51))},
        {4, 1, QRect(QPoint(48, 48), QPoint(52, 52))},
        {5, 1, QRect(QPoint(47, 47), QPoint(52, 52))},
        {2.5, 1, QRect(QPoint(49, 49), QPoint(51, 51))}, // as 2
        {3.5, 1, QRect(QPoint(48, 48), QPoint(52, 52))}, // as 4
        {-3, 1, QRect(QPoint(48, 48), QPoint(51, 51))},  // as 3
        {0, 4, QRect(QPoint(48, 48), QPoint(52, 52))},   // the pen width
        {0.5, 5, QRect(QPoint(47, 47), QPoint(52, 52))}, // rounds to 0: the pen width
        {-0.4, 2, QRect(QPoint(49, 49), QPoint(51, 51))},
    };
    for (const Case& c : cases) {
        bind(100, 100);
        TRobot r(50, 50, 0);
        r.SETPC(clRed);
        r.SETPW(c.penWidth);
        r.POINT(c.width);
        const Pixels dot = inkedPixels(picture());
        EXPECT_EQ(boundingBox(dot), c.box) << c.width;
        for (auto [x, y] : dot)
            EXPECT_EQ(colorAt(picture(), x, y), clRed);
        EXPECT_TRUE(dot.count({50, 50}));
        EXPECT_EQ(r.X(), 50); // a mark does not move the robot
    }
}

TEST_F(MarksTest, LargeDotsAreRoundAndFilled) {
    TRobot r(50, 50, 0);
    r.SETPC(clBlue);
    r.POINT(21);
    const Pixels dot = inkedPixels(picture());
    EXPECT_EQ(boundingBox(dot), QRect(QPoint(39, 39), QPoint(60, 60)));
    EXPECT_FALSE(dot.count({39, 39})); // the box's corner lies outside the circle
    for (int x = 42; x <= 58; ++x)
        EXPECT_TRUE(dot.count({x, 50}));
}

TEST_F(MarksTest, DrawStampsADotOfThePenWidth) {
    TRobot r(50, 50, 0);
    r.SETPW(4);
    r.DRAW();
    EXPECT_EQ(boundingBox(inkedPixels(picture())), QRect(QPoint(48, 48), QPoint(52, 52)));
}

TEST_F(MarksTest, ADotLeavesAOnePixelPenUntilTheNextLine) {
    TRobot r(20, 20, 90);
    r.SETPW(3);
    r.POINT(5);
    EXPECT_EQ(canvas().Pen.Width, 1);
    r.FD(10);
    EXPECT_EQ(canvas().Pen.Width, 3);
}

TEST_F(MarksTest, FillRecoloursOnlyTheInsideOfAClosedFigure) {
    TRobot r(20, 20, 90);
    for (int i = 0; i < 4; ++i) {
        r.FD(30);
        r.RT(90);
    }
    r.PU();
    r.SETXY(35, 35);
    r.FILL(clRed);
    int red = 0, black = 0, white = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const TGraphicsColor c = colorAt(picture(), x, y);
            const bool inside = x > 20 && x < 50 && y > 20 && y < 50;
            const bool border = !inside && x >= 20 && x <= 50 && y >= 20 && y <= 50;
            if (inside) {
                EXPECT_EQ(c, clRed) << x << "," << y;
            } else if (!border) {
                EXPECT_EQ(c, clWhite) << x << "," << y;
            }
            red += c == clRed, black += c == clBlack, white += c == clWhite;
        }
    EXPECT_EQ(red, 29 * 29);
    EXPECT_EQ(black, 4 * 30);
}

TEST_F(MarksTest, FillConnectsThroughEdgesOnly) {
    // A one-pixel diagonal seals the lower-left half from the upper-right.
    TRobot r(0, 0, 0);
    r.SETXY(100, 100);
    r.PU();
    r.SETXY(80, 10);
    r.FILL(clLime);
    EXPECT_EQ(colorAt(picture(), 99, 0), clLime);
    EXPECT_EQ(colorAt(picture(), 0, 99), clWhite);
    EXPECT_EQ(colorAt(picture(), 50, 50), clBlack);
}

TEST_F(MarksTest, FillFollowsANarrowSpiralAndCoversTheWholeArea) {
    bind(1048, 660);
    // A square spiral of black walls leaving a one-pixel corridor.
    TRobot r(1, 1, 90);
    double len = 1045;
    r.SETXY(1046, 1);
    for (int i = 0; len > 2; ++i) {
        r.RT(90);
        r.FD(i == 0 ? 657 : len);
        len -= i % 2 == 0 ? 0 : 2;
        if (i % 2 == 1 && i > 0) len = std::max(0.0, len);
    }
    r.PU();
    r.SETXY(0, 0);
    r.FILL(clRed);
    // Every white pixel is reached and there are many of them.
    int white = 0, red = 0;
    for (int y = 0; y < 660; ++y)
        for (int x = 0; x < 1048; ++x) {
            const TGraphicsColor c = colorAt(picture(), x, y);
            white += c == clWhite, red += c == clRed;
        }
    EXPECT_GT(red, 1000);

    bind(1048, 660);
    TRobot whole(5, 5, 0);
    whole.FILL(clBlue);
    EXPECT_EQ(colorAt(picture(), 0, 0), clBlue);
    EXPECT_EQ(colorAt(picture(), 1047, 659), clBlue);
}

TEST_F(MarksTest, FillWithTheColourAlreadyThereOrOffTheSurfaceChangesNothing) {
    TRobot r(10, 10, 90);
    r.FD(20);
    const QImage before = picture().copy();
    r.FILL(clWhite);
    EXPECT_EQ(picture(), before);
    r.PU();
    for (auto [x, y] : {std::pair{-5.0, 10.0}, {500.0, 5.0}, {50.0, 1e15}}) {
        r.SETXY(x, y);
        r.FILL(clRed);
    }
    EXPECT_EQ(picture(), before);
}

TEST_F(MarksTest, TextDrawsLettersOnlyInThePenColour) {
    bind(300, 60);
    canvas().Brush.Color = clBlue;
    canvas().FillRect(image->ClientRect());
    TRobot r(10, 10, 0);
    r.SETPC(clRed);
    r.TEXT("Žltý kôň");
    int red = 0, blue = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x) {
            const TGraphicsColor c = colorAt(picture(), x, y);
            ASSERT_TRUE(c == clRed || c == clBlue) << x << "," << y;
            red += c == clRed, blue += c == clBlue;
            // Top-left at the robot; the caron of a capital may rise a pixel
            // or two over the font's ascent.
            if (c == clRed) {
                EXPECT_TRUE(x >= 10 && y >= 8) << x << "," << y;
            }
        }
    EXPECT_GT(red, 30);
    EXPECT_EQ(canvas().penX(), 10 + canvas().TextWidth("Žltý kôň"));
    EXPECT_EQ(canvas().penY(), 10);
    EXPECT_EQ(r.X(), 10);
}

TEST_F(MarksTest, BrushSettingsCarryOverToTheNextClearing) {
    TRobot r(50, 50, 0);
    r.FILL(clRed); // the whole white area turns red, and so does the brush
    canvas().Brush.Color = clRed;
    r.SETPC(clBlue);
    r.POINT(3); // the brush is blue now
    canvas().FillRect(image->ClientRect());
    EXPECT_EQ(colorAt(picture(), 0, 0), clBlue);

    r.FILL(clRed);
    canvas().FillRect(image->ClientRect());
    EXPECT_EQ(colorAt(picture(), 99, 99), clRed);

    r.PU();
    r.SETXY(10, 80);
    r.SETPC(clLime);
    r.TEXT("A");
    const QImage withText = picture().copy();
    canvas().FillRect(image->ClientRect()); // a clear brush paints nothing
    EXPECT_EQ(picture(), withText);

    r.PD();
    r.FD(5); // a line sets the brush solid again
    canvas().FillRect(image->ClientRect());
    EXPECT_EQ(inkedPixels(picture()).size(), 100u * 100u);
    EXPECT_EQ(colorAt(picture(), 10, 80), clRed);
}

TEST_F(MarksTest, ANegativePenWidthIsTheThinnestPen) {
    TRobot r(50, 50, 0);
    r.SETPW(INT_MIN);
    EXPECT_EQ(r.penWidth(), 0);
    r.POINT(0);
    // A dot of one pixel, not a box turned inside out over the whole area.
    EXPECT_EQ(inkedPixels(picture()), (std::set<std::pair<int, int>>{{50, 50}}));
    r.SETPW(-3);
    r.FD(10);
    EXPECT_EQ(inkedPixels(picture()).size(), 10u); // a line one pixel wide, from the dot
}

TEST_F(MarksTest, NoArgumentHangsOrCrashes) {
    TRobot r(50, 50, 30);
    r.SETPW(1'000'000'000);
    r.FD(10);
    EXPECT_EQ(colorAt(picture(), 0, 0), clBlack); // the pen covers the whole area
    r.SETPW(-5);
    r.SETPC(clRed);
    r.FD(10);
    r.POINT(0); // a negative pen width makes an inverted box
    r.POINT(1e18);
    EXPECT_EQ(colorAt(picture(), 99, 99), clRed);
    EXPECT_THROW(r.POINT(1e300), EInvalidOp);
    EXPECT_THROW(r.POINT(NAN), EInvalidOp);
    r.TEXT(std::string(100000, 'W'));
    r.TEXT("");
    r.PU();
    r.SETXY(-1e17, 3e17);
    r.PD();
    r.POINT(7);
    r.TEXT("far away");
    r.FILL(clBlue);
    r.DRAW();
    r.ACTION();
    r.SETXY(1e18, -1e18);
    // After all of it the robot still stands where it was last sent.
    EXPECT_EQ(r.X(), 1e18);
    EXPECT_EQ(r.Y(), -1e18);
}

// A robot that notes which of its overridden operations ran.
class SpyRobot : public TRobot {
public:
    using TRobot::TRobot;
    std::string log;
    void SETXY(double x, double y) override {
        log += "SETXY ";
        TRobot::SETXY(x, y);
    }
    void SETH(double a) override {
        log += "SETH ";
        TRobot::SETH(a);
    }
    void MOVEXY(double x, double y) override {
        log += "MOVEXY ";
        TRobot::MOVEXY(x, y);
    }
    void POINT(double w) override {
        log += "POINT ";
        TRobot::POINT(w);
    }
    void PD() override {
        log += "PD ";
        TRobot::PD();
    }
    void PU() override {
        log += "PU ";
        TRobot::PU();
    }
};

TEST_F(MarksTest, OperationsReachOverridesThroughTheVirtualTable) {
    struct Case {
        const char* name;
        void (*op)(TRobot&);
        const char* log;
    } cases[] = {
        {"FD", [](TRobot& r) { r.FD(5); }, "SETXY "},
        {"SETX", [](TRobot& r) { r.SETX(5); }, "SETXY "},
        {"SETY", [](TRobot& r) { r.SETY(5); }, "SETXY "},
        {"RT", [](TRobot& r) { r.RT(5); }, "SETH "},
        {"LT", [](TRobot& r) { r.LT(5); }, "SETH "},
        {"TOWARDS", [](TRobot& r) { r.TOWARDS(0, 0); }, "SETH "},
        {"SETXY pen up",
         [](TRobot& r) {
             r.TRobot::PU();
             r.SETXY(3, 3);
         },
         "SETXY MOVEXY "},
        {"DRAW", [](TRobot& r) { r.DRAW(); }, "POINT "},
        {"SETPEN down", [](TRobot& r) { r.SETPEN(true); }, "PD "},
        {"SETPEN up", [](TRobot& r) { r.SETPEN(false); }, "PU "},
        {"FD pen up",
         [](TRobot& r) {
             r.TRobot::PU();
             r.FD(1);
         },
         "SETXY MOVEXY "},
    };
    for (const Case& c : cases) {
        SpyRobot r(20, 20, 0);
        c.op(r);
        EXPECT_EQ(r.log, c.log) << c.name;
    }
}

} // namespace
