/*
 * Runs the robot-render program as a child process and holds its pictures, messages and exit codes
 * against the window's drawing or against fixed expectations. For the picture tests the fields are
 * filled first, then click() draws, and picture() is compared with the PNG that the tool writes
 * from the same FILENAME. Both sides are brought to RGB32 before the comparison, because QImage
 * equality also depends on the pixel format.
 */
#include "FormFixture.h"

#include <QProcess>

namespace {

struct RenderRun {
    int status;
    std::string out, err;
};

RenderRun render(const QStringList& arguments) {
    QProcess p;
    p.start(ROBOT_RENDER, arguments);
    p.waitForFinished(120000);
    // A tool that crashes is reported as -1, which none of the expected codes matches, so a crash
    // can't pass for a refusal.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Closes at 0.06 degrees a letter: each third has 6000 + 2000 letters L, which turn 8000 x 0.06 =
// 480 degrees, 120 past a full turn, so three of them end where they began.
const std::string figure = repeat(repeat("FFL", 6000) + repeat("L", 2000), 3);

using RenderTool = FormTest;

TEST_F(RenderTool, AutomaticPictureIsTheWindowsPicture) {
    useFile(figure);
    click();
    const RenderRun run = render({q(FILENAME), "-o", q(dir.path("auto.png"))});
    EXPECT_EQ(run.status, 0) << run.err;
    // The tab closes the number, so 0.061 would not match.
    EXPECT_NE(run.out.find("angle 0.06\t"), std::string::npos) << run.out;
    const QImage png(q(dir.path("auto.png")));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), picture());
}

TEST_F(RenderTool, ManualPictureIsTheWindowsPicture) {
    useFile(figure);
    manual("0.2", "0.05", "0.07");
    start("300", "200", "90");
    click();
    const RenderRun run = render({"--manual", "0.2", "0.05", "0.07", "--start", "300", "200", "90",
                                  q(FILENAME), "-o", q(dir.path("manual.png"))});
    EXPECT_EQ(run.status, 0) << run.err;
    const QImage png(q(dir.path("manual.png")));
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), picture());
}

TEST_F(RenderTool, OutputNamesFollowTheInputs) {
    const std::string a = dir.write("a.txt", "FFFF"), b = dir.write("b.cmd", "FLFL");
    RenderRun run = render({q(a)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(QImage(q(dir.path("a.png"))).isNull());
    // With two inputs -o names a folder, which the test does not make; the tool has to.
    run = render({q(a), q(b), "-o", q(dir.path("pictures"))});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(QImage(q(dir.path("pictures/a.png"))).isNull());
    EXPECT_FALSE(QImage(q(dir.path("pictures/b.png"))).isNull());
}

// With no letters to turn or move, the angle can't change where the pass ends, so the candidates
// tie and 0.05 is reported.
TEST_F(RenderTool, AnotherSizeMovesTheCalibrationTarget) {
    const std::string a = dir.write("a.txt", "");
    const RenderRun run = render({"--size", "201x101", q(a), "-o", q(dir.path("small.png"))});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(QImage(q(dir.path("small.png"))).size(), QSize(201, 101));
    // An empty file ends at the centre (100.5, 50.5), half a pixel from
    // the whole-number target (100, 50).
    EXPECT_NE(run.out.find("angle 0.05\tdistance 0.707107"), std::string::npos) << run.out;
}

TEST_F(RenderTool, FailuresAreNamedAndTheOtherFilesStillDrawn) {
    const std::string good = dir.write("good.txt", "FFFF");
    struct Case {
        QStringList args;
        int status;
        std::string message;
    } cases[] = {
        {{q(dir.path("missing.txt")), q(good)}, 1, "missing.txt: File not found"},
        {{"--manual", "1e400", "1", "1", q(good)}, 1, "good.txt: Floating point overflow"},
        {{"--manual", "0.1", "1,5", "1", q(good)}, 2, "LEFT is not a decimal number"},
        {{"--start", "100", "100", "45.5", q(good)}, 2, "HEADING is not a whole number"},
        {{"--size", "0x5", q(good)}, 2, "--size"},
        {{"--bogus", q(good)}, 2, "unknown option"},
        {{}, 2, "no command file"},
    };
    for (const Case& c : cases) {
        // Left from the case before, the picture would pass for one drawn in this run.
        QFile::remove(q(dir.path("good.png")));
        const RenderRun run = render(c.args);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The overflow case ends with 1 too, but there good.txt itself is the file that fails, so
        // no picture is asked of it.
        if (c.status == 1 && c.message.find("missing") != std::string::npos) {
            EXPECT_FALSE(QImage(q(dir.path("good.png"))).isNull());
        }
    }
}

TEST_F(RenderTool, HelpAndVersion) {
    EXPECT_NE(render({"--help"}).out.find("Usage: robot-render"), std::string::npos);
    const RenderRun v = render({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.rfind("robot-render ", 0), 0u);
}

} // namespace
