/*
 * Draws on small white QImages through a TCanvas and checks which pixels end up inked. The line
 * tests share a helper that builds a fresh image, sets the pen width and returns the inked pixels
 * as a set, so results compare exactly. MoveTo places the pen, and LineTo draws from there and
 * leaves the pen at its end point, which lets calls be chained. The last test follows the change
 * notifier and the dirty rectangle, which takeDirty hands over and clears.
 */
#include "platform/Graphics.h"

#include "RasterHelpers.h"

#include <gtest/gtest.h>

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The ends are 64-bit so that tests can pass points far outside the range of int. A set has no
// order, so the result shows where ink landed but not the direction of drawing.
Pixels line(int w, int h, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
            int width = 1) {
    QImage image = whiteImage(w, h);
    TCanvas canvas(image);
    canvas.Pen.Width = width;
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
    return inkedPixels(image);
}

TEST(CanvasLine, StopsBeforeItsEndPixel) {
    EXPECT_EQ(line(10, 10, 2, 3, 6, 3), (Pixels{{2, 3}, {3, 3}, {4, 3}, {5, 3}}));
    EXPECT_EQ(line(10, 10, 6, 3, 2, 3), (Pixels{{6, 3}, {5, 3}, {4, 3}, {3, 3}}));
    EXPECT_EQ(line(10, 10, 1, 1, 4, 4), (Pixels{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(line(10, 10, 5, 5, 5, 6), (Pixels{{5, 5}}));
    EXPECT_EQ(line(10, 10, 5, 5, 5, 5), Pixels{});
}

TEST(CanvasLine, JoinedLinesLeaveNoGap) {
    QImage image = whiteImage(10, 10);
    TCanvas canvas(image);
    canvas.MoveTo(1, 1);
    canvas.LineTo(5, 1);
    canvas.LineTo(5, 4);
    // The first line leaves out its end (5, 1), and the second paints it as its own start.
    EXPECT_EQ(inkedPixels(image), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}}));
    EXPECT_EQ(canvas.penX(), 5);
    EXPECT_EQ(canvas.penY(), 4);
}

// A line from far off the raster shows exactly the pixels that the same line
// drawn whole on a raster large enough to hold it shows there.
TEST(CanvasLine, ClippedLinesMatchTheWholeLine) {
    struct Case {
        std::int64_t x0, y0, x1, y1;
    } cases[] = {{-1000, -500, 1000, 517}, {1030, 35, -990, 2}, {-7, 900, 31, -880},
                 {15, -1000, 16, 1000},    {-600, 20, 700, 20}, {39, 39, -1000, -997}};
    // The shift moves every case onto the large raster: the lowest coordinate, -1000, becomes 100
    // and the highest, 1030, becomes 2130, below 2300.
    const int w = 40, h = 40, off = 1100;
    for (const Case& c : cases) {
        const Pixels whole = line(2300, 2300, c.x0 + off, c.y0 + off, c.x1 + off, c.y1 + off);
        Pixels expected;
        for (auto [x, y] : whole)
            if (x >= off && x < off + w && y >= off && y < off + h)
                expected.insert({x - off, y - off});
        EXPECT_EQ(line(w, h, c.x0, c.y0, c.x1, c.y1), expected)
            << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST(CanvasLine, HugeCoordinatesAreClippedNotWalked) {
    // From -far to far is 2^63, one more than INT64_MAX, so even the length of such a line does
    // not fit in a signed 64-bit integer.
    const std::int64_t far = std::int64_t(1) << 62;
    EXPECT_FALSE(line(50, 50, 25, 25, 1'000'000'000'000'000, -1'000'000'000'000'000).empty());
    EXPECT_FALSE(line(50, 50, -far, 20, far, 20).empty());
    EXPECT_EQ(line(50, 50, INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX).size(), 50u);
    EXPECT_TRUE(line(50, 50, -far, -5, far, -5).empty());
}

TEST(CanvasLine, WidePenCoversItsWidthWithRoundEnds) {
    // Five pixels centred on y = 15 cover rows 13 to 17. The cap has radius 2.5: (8, 15) lies 2
    // from the end, while (8, 13) lies about 2.8 away.
    const Pixels p = line(30, 30, 10, 15, 20, 15, 5);
    for (int x = 10; x <= 20; ++x)
        for (int y = 13; y <= 17; ++y)
            EXPECT_TRUE(p.count({x, y})) << x << "," << y;
    EXPECT_FALSE(p.count({15, 12}));
    EXPECT_FALSE(p.count({15, 18}));
    EXPECT_TRUE(p.count({8, 15}));  // round cap
    EXPECT_FALSE(p.count({8, 13})); // but not square
    // A pen wider than the raster paints it all when the line crosses it.
    EXPECT_EQ(line(30, 30, -1000, 15, 1000, 15, 1'000'000).size(), 900u);
    // Half of 900 reaches 450 down from y = -500, to about -50, so nothing touches the raster.
    EXPECT_TRUE(line(30, 30, -1000, -500, 1000, -500, 900).empty());
}

TEST(CanvasLine, ZeroAndNegativeWidthsDrawOnePixelWide) {
    EXPECT_EQ(line(10, 10, 2, 3, 6, 3, 0), line(10, 10, 2, 3, 6, 3, 1));
    EXPECT_EQ(line(10, 10, 2, 3, 6, 3, -5), line(10, 10, 2, 3, 6, 3, 1));
}

TEST(CanvasLine, PenColourIsWritten) {
    QImage image = whiteImage(10, 10);
    TCanvas canvas(image);
    canvas.Pen.Color = 0x123456;
    canvas.MoveTo(0, 0);
    canvas.LineTo(3, 0);
    EXPECT_EQ(colorAt(image, 1, 0), 0x123456u);
    EXPECT_EQ(colorAt(image, 3, 0), clWhite);
}

TEST(CanvasFillRect, PaintsWithTheBrushUpToTheExclusiveEdges) {
    QImage image = whiteImage(10, 10);
    TCanvas canvas(image);
    canvas.Brush.Color = clRed;
    canvas.FillRect({2, 3, 5, 4});
    EXPECT_EQ(inkedPixels(image), (Pixels{{2, 3}, {3, 3}, {4, 3}}));
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.FillRect({0, 0, 10, 10});
    EXPECT_EQ(inkedPixels(image).size(), 3u);
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.FillRect({-100, -100, 100, 100});
    EXPECT_EQ(inkedPixels(image).size(), 100u);
}

TEST(CanvasDirtyArea, CoversWhatChangedAndNotifiesOnce) {
    QImage image = whiteImage(100, 100);
    TCanvas canvas(image);
    int notified = 0;
    canvas.setChangeNotifier([](void* n) { ++*static_cast<int*>(n); }, &notified);
    canvas.MoveTo(10, 10);
    canvas.LineTo(20, 10);
    canvas.LineTo(20, 30);
    EXPECT_EQ(notified, 1);
    // QRect built from two points includes both corners. The bottom is 29 because the line to (20,
    // 30) stops one pixel short.
    EXPECT_EQ(canvas.takeDirty(), QRect(QPoint(10, 10), QPoint(20, 29)));
    EXPECT_TRUE(canvas.takeDirty().isNull());
    // Taking the dirty area arms the notifier again, while the pen stays at (20, 30).
    canvas.LineTo(25, 30);
    EXPECT_EQ(notified, 2);
}

} // namespace
