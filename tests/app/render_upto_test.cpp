// robot-render --upto: the picture and the robot's place after the first N
// letters, through the real program, against the file cut off there.
#include "TempDir.h"
#include "ToolRun.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The report line's fields, by the word that names each.
struct Report {
    std::string angle;
    std::uint64_t letters = 0, line = 0, column = 0;
    double x = 0, y = 0, heading = 0;
};

Report reportOf(const std::string& line) {
    Report r;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) {
        const auto space = field.find(' ');
        const std::string name = field.substr(0, space), value = field.substr(space + 1);
        if (name == "angle") r.angle = value;
        if (name == "letters") r.letters = std::stoull(value);
        if (name == "line") r.line = std::stoull(value);
        if (name == "column") r.column = std::stoull(value);
        // Read as the C locale reads, as scripts do.
        if (name == "x") r.x = std::strtod(value.c_str(), nullptr);
        if (name == "y") r.y = std::strtod(value.c_str(), nullptr);
        if (name == "heading") r.heading = std::strtod(value.c_str(), nullptr);
    }
    return r;
}

bool command(char c) {
    return c == 'F' || c == 'L' || c == 'R';
}

// The text up to and with its n-th letter F, L or R.
std::string cut(const std::string& text, std::uint64_t n) {
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (command(text[i]) && ++seen == n) return text.substr(0, i + 1);
    return n == 0 ? std::string() : text;
}

// Where a robot from the centre, heading up, stands after the text, worked
// out here: a step along the heading, a turn kept within a whole turn.
struct Place {
    double x = 524, y = 330, heading = 0;
};
Place walk(const std::string& text, double step, double angle) {
    Place p;
    const double rad = std::acos(-1.0) / 180;
    for (char c : text) {
        if (c == 'F') {
            p.x += step * std::sin(p.heading * rad);
            p.y -= step * std::cos(p.heading * rad);
        } else if (c == 'L' || c == 'R') {
            p.heading += c == 'L' ? -angle : angle;
            while (p.heading < 0)
                p.heading += 360;
            while (p.heading >= 360)
                p.heading -= 360;
        }
    }
    return p;
}

TEST(RenderUpto, DrawsTheFileCutOffThereAndSaysWhereTheRobotStands) {
    TempDir dir;
    const std::string text = readFile(std::string(EXAMPLES_DIR) + "/ZAda.txt");
    const std::string file = dir.write("ZAda.txt", text);
    std::uint64_t total = 0;
    for (char c : text)
        total += command(c);
    const Outcome whole = runTool(ROBOT_RENDER, {q(file), "-o", q(dir.path("whole.png"))});
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string angle = reportOf(whole.out).angle;
    ASSERT_FALSE(angle.empty());

    std::vector<std::uint64_t> points{0, 1, 2, 1000, total / 2, total - 1, total, total + 5};
    // A letter inside a run of turns.
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        seen += command(text[i]);
        if ((text[i] == 'L' || text[i] == 'R') && text[i + 1] == text[i]) {
            points.push_back(seen);
            break;
        }
    }
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 4; ++i)
        points.push_back(random() % total);

    for (const std::uint64_t n : points) {
        SCOPED_TRACE("--upto " + std::to_string(n));
        const Outcome upto = runTool(
            ROBOT_RENDER, {"--upto", q(std::to_string(n)), q(file), "-o", q(dir.path("upto.png"))});
        ASSERT_EQ(upto.status, 0) << upto.err;
        const Report r = reportOf(upto.out);
        EXPECT_EQ(r.angle, angle) << "the angle is the whole file's";
        EXPECT_EQ(r.letters, std::min(n, total));
        const std::string part = cut(text, n);
        // The last letter's line and column, as an editor counts them.
        std::uint64_t line = 1, column = 1, lineOfLast = 0, columnOfLast = 0;
        for (const char c : part) {
            if (command(c)) lineOfLast = line, columnOfLast = column;
            if (c == '\n')
                ++line, column = 1;
            else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
                ++column;
        }
        EXPECT_EQ(r.line, lineOfLast);
        EXPECT_EQ(r.column, columnOfLast);
        const std::string cutFile = dir.write("cut.txt", part);
        const Outcome drawn = runTool(ROBOT_RENDER, {"--manual", "0.1", q(angle), q(angle),
                                                     q(cutFile), "-o", q(dir.path("cut.png"))});
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        const QImage picture(q(dir.path("upto.png")));
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture == QImage(q(dir.path("cut.png"))));
        if (n >= total) {
            EXPECT_TRUE(picture == QImage(q(dir.path("whole.png"))));
        }
        const Place p = walk(part, 0.1, std::stod(angle));
        EXPECT_NEAR(r.x, p.x, 1e-6);
        EXPECT_NEAR(r.y, p.y, 1e-6);
        // Shown in [0, 360): just under a whole turn (the end of ZAda.txt) reads as 0.
        EXPECT_NEAR(std::remainder(r.heading - p.heading, 360.0), 0, 1e-6);
        EXPECT_GE(r.heading, 0);
        EXPECT_LT(r.heading, 360);
    }
}

TEST(RenderUpto, TakesOnlyAWholeCountOfLetters) {
    TempDir dir;
    const std::string file = dir.write("x.txt", "FFF");
    for (const char* n : {"", "-1", "abc", "1e3", "2.5", " 3", "18446744073709551616"}) {
        SCOPED_TRACE(std::string("'") + n + "'");
        const Outcome r = runTool(ROBOT_RENDER, {"--upto", n, q(file)});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("robot-render: --upto takes a whole number"), std::string::npos)
            << r.err;
    }
    EXPECT_EQ(runTool(ROBOT_RENDER, {q(file), "--upto"}).status, 2);
    // Without --upto the report is as it was, with no place in it.
    const Outcome plain = runTool(ROBOT_RENDER, {q(file)});
    EXPECT_EQ(plain.out.find("letters"), std::string::npos) << plain.out;
}

} // namespace
