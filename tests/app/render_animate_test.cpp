// robot-render --animate: an animated GIF of the drawing growing, read back
// by ImageMagick, each frame against --upto's picture at its letter.
#include "CommandText.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <QColorSpace>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string example(const char* name) {
    std::string path = EXAMPLES_DIR;
    return path.append("/").append(name);
}

class RenderAnimate : public ::testing::Test {
protected:
    // The frames' delays as ImageMagick reads them, one a line.
    std::vector<int> delays(const std::string& gif) {
        const Outcome r = shell(dir, "identify -format '%T\\n' " + gif);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<int> d;
        std::size_t at = 0;
        while (at < r.out.size()) {
            const auto end = r.out.find('\n', at);
            d.push_back(std::stoi(r.out.substr(at, end - at)));
            at = end + 1;
        }
        return d;
    }
    // The pixels only: ImageMagick's PNG names no colour space.
    QImage png(const std::string& name) {
        QImage image = QImage(q(dir.path(name))).convertToFormat(QImage::Format_RGB32);
        image.setColorSpace(QColorSpace(QColorSpace::SRgb));
        return image;
    }
    TempDir dir;
};

TEST_F(RenderAnimate, EveryFrameIsTheUptoPictureAtItsLetter) {
    const std::string file = example("ZAda.txt");
    const std::string text = readFile(file);
    const Outcome r =
        runTool(ROBOT_RENDER, {"--animate", "1", q(file), "-o", q(dir.path("z.gif"))});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\tangle 0.06\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\tframes 26\n"), std::string::npos) << r.out;
    // 25 frames a second over 1 s after the clean area, the last held 2 s.
    std::vector<int> expected(25, 4);
    expected.push_back(200);
    EXPECT_EQ(delays("z.gif"), expected);
    const Outcome split = shell(dir, "convert z.gif -coalesce f%02d.png");
    ASSERT_EQ(split.status, 0) << split.err;
    const std::uint64_t steps = countOf(text, "F");
    for (int k = 0; k <= 25; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const std::uint64_t letter =
            k == 25 ? countOf(text, "FLR") : letterOfStep(text, (steps * k + 24) / 25);
        const Outcome upto = runTool(ROBOT_RENDER, {"--upto", q(std::to_string(letter)), q(file),
                                                    "-o", q(dir.path("u.png"))});
        ASSERT_EQ(upto.status, 0) << upto.err;
        char name[32];
        std::snprintf(name, sizeof name, "f%02d.png", k);
        EXPECT_TRUE(png(name) == png("u.png"));
    }
    const Outcome whole = runTool(ROBOT_RENDER, {q(file), "-o", q(dir.path("z.png"))});
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_TRUE(png("f25.png") == png("z.png")) << "the last frame is the PNG";
    EXPECT_LT(readFile(dir.path("z.gif")).size(), 100'000u);
}

// A .gif name, or --format gif beside the file, is an animation of 8 s.
TEST_F(RenderAnimate, AGifNameIsAnAnimationOfEightSeconds) {
    std::string circle(3000, 'F');
    const std::string file = dir.write("kruh.txt", circle.append("L"));
    for (const QStringList& arguments :
         {QStringList{"--manual", "0.1", "0.12", "1", q(file), "-o", q(dir.path("a.GIF"))},
          QStringList{"--manual", "0.1", "0.12", "1", "--format", "gif", q(file)}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome r = runTool(ROBOT_RENDER, arguments);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("\tframes 201\n"), std::string::npos) << r.out;
    }
    EXPECT_EQ(delays("kruh.gif").size(), 201u);
    EXPECT_EQ(delays("a.GIF").size(), 201u);
    // One rule for the name's extension: a name that is only ".gif" too.
    const Outcome hidden =
        shell(dir, "mkdir -p d && \"$R\" kruh.txt -o .gif > /dev/null && \"$R\" kruh.txt -o "
                   "d/.gif > /dev/null && head -c 6 .gif && head -c 6 d/.gif");
    EXPECT_EQ(hidden.out, "GIF89aGIF89a") << hidden.err;
}

TEST_F(RenderAnimate, WhatCannotBeAnimatedIsRefused) {
    const std::string file = dir.write("f.txt", "FFF");
    struct Case {
        QStringList arguments;
        int status;
        const char* said;
    } cases[] = {
        {{"--animate", "0", q(file)}, 2, "--animate takes the seconds"},
        {{"--animate", "-1", q(file)}, 2, "--animate takes the seconds"},
        {{"--animate", "1,5", q(file)}, 2, "with a point as the decimal mark: '1,5'"},
        {{"--animate", "3601", q(file)}, 2, "--animate takes the seconds"},
        {{"--animate", "nan", q(file)}, 2, "--animate takes the seconds"},
        {{"--animate", "1", "--upto", "2", q(file)}, 2, "no --upto"},
        {{"--upto", "2", q(file), "-o", q(dir.path("u.gif"))},
         2,
         "--upto draws one picture, not an animation"},
        {{"--upto", "2", "--format", "gif", q(file)}, 2, "--upto draws one picture"},
        {{"--animate", "1", "--format", "svg", q(file)}, 2, "--animate saves GIF"},
        {{"--format", "jpg", q(file)}, 2, "--format takes png, svg or gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome r = runTool(ROBOT_RENDER, c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    // A pipe cannot be read again: said, and nothing is written.
    const Outcome pipe =
        shell(dir, "printf FFFLFF | \"$R\" --animate 1 /dev/stdin -o p.gif; echo $?; ls");
    EXPECT_NE(pipe.err.find("must be a regular file"), std::string::npos) << pipe.err;
    EXPECT_EQ(pipe.out.find("p.gif"), std::string::npos) << pipe.out;
    EXPECT_EQ(pipe.out.substr(0, 2), "1\n");
}

// An animation keeps two pictures of its area: a size whose pictures do not
// fit in the memory the process may take is refused before anything is
// drawn, with the bytes it would need.
TEST_F(RenderAnimate, AnAnimationTooLargeForMemoryIsRefusedUpFront) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more memory than the limit leaves";
#endif
    dir.write("z.txt", "FFFFLFFFF");
    const Outcome r = shell(
        dir,
        "ulimit -d 3000000; \"$R\" --size 20000x20000 --animate 1 z.txt -o big.gif; echo $?; ls");
    EXPECT_NE(r.err.find("robot-render: z.txt: An animation of 20000 x 20000 pixels needs 3.2 GB "
                         "of memory (two pictures of 1.6 GB), more than the 3.1 GB available"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "1\nz.txt\n");
}

// The GIF is written under a temporary name and renamed: a failure leaves
// the old file whole, and a success leaves nothing beside it.
TEST_F(RenderAnimate, AFailureLeavesTheOldFileWhole) {
    const std::string old = dir.write("z.gif", "old bytes");
    const Outcome missing =
        runTool(ROBOT_RENDER, {"--animate", "1", q(dir.path("missing.txt")), "-o", q(old)});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(readFile(old), "old bytes");
    const Outcome full = shell(dir, "printf FFFF > f.txt; \"$R\" --animate 1 f.txt -o /dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("Cannot write /dev/full"), std::string::npos) << full.err;
    const Outcome made = shell(dir, "\"$R\" --animate 1 f.txt -o z.gif > /dev/null && ls -A");
    EXPECT_EQ(made.out, "f.txt\nz.gif\n");
    EXPECT_EQ(readFile(old).substr(0, 6), "GIF89a");
}

} // namespace
