// Pictures as SVG: the same pixels as the PNG, as few points as the lines need.
#include "platform/SvgLines.h"

#include "TempDir.h"
#include "ToolRun.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

TEST(SvgLines, KeepsOnePointWhereTheDirectionChanges) {
    using Lines = std::vector<std::vector<std::int64_t>>; // x0 y0 x1 y1 each
    struct Case {
        const char* name;
        Lines lines;
        const char* points; // the polylines, one per line of the document
    } cases[] = {
        {"straight on", {{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 3, 0}}, "0,0 3,0"},
        {"a diagonal", {{5, 5, 6, 6}, {6, 6, 7, 7}}, "5,5 7,7"},
        {"a corner", {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 1, 2}}, "0,0 1,0 1,2"},
        {"back the same way", {{0, 0, 2, 0}, {2, 0, 1, 0}}, "0,0 2,0 1,0"},
        {"one line, longer steps", {{0, 0, 2, 1}, {2, 1, 4, 2}, {4, 2, 5, 2}}, "0,0 4,2 5,2"},
        {"a step that stays", {{0, 0, 1, 0}, {1, 0, 1, 0}, {1, 0, 2, 0}}, "0,0 2,0"},
        {"a jump starts a polyline", {{0, 0, 1, 0}, {7, 7, 8, 7}}, "0,0 1,0\n7,7 8,7"},
        // Cut half a pixel beyond the edge, where it leaves and comes back.
        {"far off the area and back",
         {{0, 0, -4000000000000, 0}, {-4000000000000, 0, 3, 0}},
         "0,0 -1,0\n-1,0 3,0"},
        {"through the area between far ends",
         {{-1000000000000000000, -1000000000000000000, 1000000000000000000, 1000000000000000000}},
         "-1,-1 10,10"},
        {"wholly beside it", {{-5, 30, 40, 30}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SvgLines lines;
        for (const auto& l : c.lines)
            lines.line(l[0], l[1], l[2], l[3]);
        const std::string doc = lines.document(10, 20);
        std::string found;
        for (std::size_t at = doc.find("points=\""); at != std::string::npos;
             at = doc.find("points=\"", at + 1)) {
            if (!found.empty()) found += '\n';
            found += doc.substr(at + 8, doc.find('"', at + 8) - at - 8);
        }
        EXPECT_EQ(found, c.points);
        EXPECT_NE(doc.find("viewBox=\"0 0 10 20\""), std::string::npos);
        EXPECT_NE(doc.find("<rect width=\"10\" height=\"20\" fill=\"#fff\"/>"), std::string::npos);
    }
}

// Told where a line truly lies (a robot's coordinates), the SVG keeps that,
// to a hundredth, with a point: the ends, the corners the robot turned on a
// pixel, merged where they lie within a quarter pixel of one segment.
TEST(SvgLines, KeepsWhereTheRobotTrulyWent) {
    struct Line {
        std::int64_t x0, y0, x1, y1;
        std::vector<double> exact; // entered x, y; end x, y; points on the pixel
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        const char* points;
    } cases[] = {
        {"the ends told", {{0, 0, 1, 0, {0.2, 0.1, 1.3, 0.2}}}, "0.2,0.1 1.3,0.2"},
        {"an end off its pixel is the pixel", {{0, 0, 1, 0, {0.2, 0, 7.5, 0}}}, "0.2,0 1,0"},
        {"a corner on the pixel",
         {{0, 0, 1, 0, {-0.3, 0, 1.1, 0, 0.2, 0.3}}},
         "-0.3,0 0.2,0.3 1.1,0"},
        {"within a quarter pixel, one segment",
         {{0, 0, 1, 0, {0, 0, 1, 0.1}},
          {1, 0, 2, 0, {1, 0.1, 2, 0.1}},
          {2, 0, 3, 0, {2, 0.1, 3, 0}}},
         "0,0 3,0"},
        {"beyond it, a corner",
         {{0, 0, 1, 1, {0, 0, 1, 0.6}},
          {1, 1, 2, 1, {1, 0.6, 2, 0.6}},
          {2, 1, 3, 0, {2, 0.6, 3, 0}}},
         "0,0 1,0.6 2,0.6 3,0"},
        {"a thousandth rounds", {{0, 0, 1, 1, {0.004, -0.004, 1.2345, 0.996}}}, "0,0 1.23,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SvgLines lines;
        for (const Line& l : c.lines) {
            const std::vector<double>& e = l.exact;
            // From the fifth number on these are x, y pairs, so the count passed on is half the
            // size. ExactLine gets only a pointer to them, so this vector has to live until line()
            // returns.
            const std::vector<double> onPixel(e.begin() + 4, e.end());
            // The order differs from the table's: the points on the pixel come before the end.
            const TCanvas::ExactLine exact{e[0], e[1], onPixel.data(), int(onPixel.size() / 2),
                                           e[2], e[3]};
            lines.line(l.x0, l.y0, l.x1, l.y1, &exact);
        }
        const std::string doc = lines.document(10, 20);
        const std::size_t at = doc.find("points=\"");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(doc.substr(at + 8, doc.find('"', at + 8) - at - 8), c.points);
    }
}

// Rasterised back, the SVG sets the pixels the PNG sets, to within one pixel
// either way: each picture's lines, dilated by one pixel, cover the other's.
TEST(RenderSvg, LiesOverThePng) {
    TempDir dir;
    std::mt19937 random(7);
    std::string walk;
    for (int i = 0; i < 20000; ++i)
        walk += "FFLR"[random() % 4];
    dir.write("walk.txt", walk);
    dir.write("away.txt", std::string(8000, 'F') + std::string(1000, 'L') + std::string(8000, 'F'));
    std::string star;
    for (int i = 0; i < 5; ++i)
        star += "F" + std::string(2400, 'R'); // 144 degrees at 0.06
    dir.write("star.txt", star);
    struct Case {
        const char* name;
        std::string render; // robot-render's arguments before FILE
        std::string file;
    } cases[] = {
        {"twelve circles", "", "$EXAMPLES/ZAda.txt"},
        {"eight squares", "", "$EXAMPLES/stvorce-0.05.txt"},
        {"a random walk", "--manual 3 7 11", "walk.txt"},
        {"off the area and back", "--manual 0.2 0.18 0.18 --size 300x200", "away.txt"},
        {"a star of steps of a million pixels", "--manual 1000000 0.06 0.06", "star.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = "set -e; $R " + c.render + " \"" + c.file +
                                   "\" -o p.png >/dev/null\n" + "$R " + c.render + " \"" + c.file +
                                   "\" -o p.svg >/dev/null\n" + svgOverPng("p.png", "p.svg") + R"sh(
            identify -format '%w %h' s.png
        )sh";
        const Outcome run = shell(dir, script);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "0 0") << "pixels off the other picture";
        EXPECT_EQ(run.out.substr(run.out.find('\n') + 1),
                  c.render.find("300x200") != std::string::npos ? "300 200" : "1048 660");
    }
    EXPECT_LE(QFileInfo(QString::fromStdString(dir.path("p.svg"))).size(), 200 * 1000);
}

// The file's size stands for the number of points: it would grow with the letters if points along
// straight runs were kept.
TEST(RenderSvg, ZAdaStaysSmall) {
    TempDir dir;
    const Outcome run = shell(dir, "$R \"$EXAMPLES/ZAda.txt\" -o z.svg");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_LE(QFileInfo(QString::fromStdString(dir.path("z.svg"))).size(), 200 * 1000);
}

TEST(RenderSvg, FormatByNameOrOption) {
    TempDir dir;
    dir.write("a.txt", "FFFF");
    dir.write("b.txt", "FFFF");
    // The extension decides the format, in capitals too, unless --format is given: x.svg with
    // --format png holds a PNG. For two inputs -o names a folder, which is made if it is not
    // there; for one input it names the file.
    const Outcome run = shell(dir, "$R --format svg a.txt && $R a.txt b.txt --format svg -o pics &&"
                                   " $R a.txt -o UPPER.SVG && $R --format png a.txt -o x.svg &&"
                                   " head -c 5 a.svg pics/b.svg UPPER.SVG x.svg | tr -d '\\n'");
    ASSERT_EQ(run.status, 0) << run.err;
    // Given several files, head puts a line with the name before each, and tr joins everything
    // into one line. Five bytes of a PNG are 89, the letters PNG and a carriage return, which is
    // why the text ends in \r. The search skips the report lines printed before.
    EXPECT_EQ(run.out.substr(run.out.find("==> a.svg")),
              "==> a.svg <==<?xml==> pics/b.svg <==<?xml==> UPPER.SVG <==<?xml==> x.svg "
              "<==\x89PNG\r");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.path("pics/a.svg"))));
    EXPECT_EQ(shell(dir, "$R --format pdf a.txt").status, 2);
}

} // namespace
