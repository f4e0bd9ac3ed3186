// robot-lsystem through the real program: the letters it writes, the report,
// the presets, and the refusals of bad input.
#include "GridPath.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>

namespace {

// What one run of a program left behind. From lsystem() a status of -1 means the process crashed,
// which keeps a crash apart from the program's own 0, 1 and 2.
struct Outcome {
    int status;
    std::string out, err;
};

// Runs the generator to its end and keeps the two output streams apart, because the letters go to
// standard output and the report to standard error. An empty folder leaves the test's own working
// directory in place; a folder matters where an argument is a relative file name.
Outcome lsystem(const QStringList& arguments, const std::string& folder = {}) {
    QProcess p;
    if (!folder.empty()) p.setWorkingDirectory(QString::fromStdString(folder));
    p.start(ROBOT_LSYSTEM, arguments);
    p.waitForFinished(180000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// Runs robot-render the same way. Its report comes on standard output, not standard error, and
// without -o it saves the picture beside the input file, so f.txt gives f.png.
Outcome render(const QStringList& arguments) {
    QProcess p;
    p.start(ROBOT_RENDER, arguments);
    p.waitForFinished(180000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

// Drops the line breaks the generator puts after every 80 letters, so that a result can be
// compared as one string of any length.
std::string lettersOf(const std::string& text) {
    std::string letters;
    for (char c : text)
        if (c != '\n') letters += c;
    return letters;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// One letter per symbol: a unit as large as the turn and a step as long as
// the segment show the expanded string itself.
QStringList symbolForSymbol(const QStringList& rest) {
    // 90 / 90 gives one letter a turn, 1 / 1 one F a segment, and a half-turn of 180 / 90 gives
    // two. --open leaves out the walk back to the start, whose letters would follow the expansion.
    return QStringList{"--turn", "90", "--unit",           "90",    "--segment", "1",
                       "--step", "1",  "--no-calibration", "--open"} +
           rest;
}

// Each depth rewrites all symbols at once: F+F-F at depth 2 becomes F+F-F+F+F-F-F+F-F. A branch is
// undone by a half-turn, its moves in reverse with the turns mirrored, and another half-turn, so
// [+F] gives LF, then LL F R LL. Symbols that draw nothing still expand, and XYZ ends as empty
// output with status 0.
TEST(LSystem, ExpandsToTheKnownStrings) {
    struct Case {
        QStringList args;
        const char* letters;
    } cases[] = {
        {{"--axiom", "F", "--rule", "F=F+F-F", "--depth", "0"}, "F"},
        {{"--axiom", "F", "--rule", "F=F+F-F", "--depth", "1"}, "FLFRF"},
        {{"--axiom", "F", "--rule", "F=F+F-F", "--depth", "2"}, "FLFRFLFLFRFRFLFRF"},
        // variables draw nothing; G draws like F; a rule for a variable
        {{"--axiom", "FX", "--rule", "X=X+YF+", "--rule", "Y=-FX-Y", "--depth", "2"}, "FLFLLRFRFL"},
        {{"--axiom", "G-G", "--rule", "G=GG", "--depth", "2"}, "GGGG-GGGG"},
        // a half-turn, and a branch walked back between two half-turns
        {{"--axiom", "F|F", "--depth", "0"}, "FLLF"},
        {{"--axiom", "F[+F]F", "--depth", "0"}, "FLFLLFRLLF"},
        {{"--axiom", "[-F]", "--depth", "0"}, "RFLLFLLL"},
        // a rule of one's own replaces a preset's for its letter
        {{"--preset", "koch", "--rule", "F=F+", "--depth", "1"}, "FL"},
        {{"--axiom", "XYZ", "--depth", "3"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome run = lsystem(symbolForSymbol(c.args));
        ASSERT_EQ(run.status, 0) << run.err;
        std::string expected = c.letters;
        // One case is written in symbols to stay readable: GGGG-GGGG becomes FFFFRFFFF here. The
        // others contain neither G nor a minus sign, so the two replacements leave them as they
        // are.
        std::replace(expected.begin(), expected.end(), 'G', 'F');
        std::replace(expected.begin(), expected.end(), '-', 'R');
        EXPECT_EQ(lettersOf(run.out), expected);
    }
}

// A count is the size divided by the unit or step, rounded to the nearest whole. 25 / 0.06 is
// 416.67, so 417 letters turn 25.02 degrees, 0.02 too far; 180 / 0.07 is 2571.43, so 2571 letters
// fall 0.03 short. A negative turn swaps the sides, and + then writes R.
TEST(LSystem, TurnsAndSegmentsBecomeRoundedLetterCounts) {
    struct Case {
        QStringList args;
        std::string letters;
        // Only turns count towards this error: a segment of 0.26 at the step of 0.1 is drawn as
        // three letters, 0.3 long, and the error still reads zero.
        const char* error; // the report's rounding error
    } cases[] = {
        {{"--axiom", "+", "--turn", "25", "--unit", "0.06"},
         std::string(417, 'L'),
         "0.020000 degrees"},
        {{"--axiom", "-", "--turn", "22.5", "--unit", "0.06"},
         std::string(375, 'R'),
         "0.000000 degrees"},
        {{"--axiom", "+", "--turn", "-90", "--unit", "0.05"},
         std::string(1800, 'R'),
         "0.000000 degrees"},
        {{"--axiom", "F", "--segment", "0.26"}, "FFF", "0.000000 degrees"},
        {{"--axiom", "F", "--segment", "12", "--step", "0.2"},
         std::string(60, 'F'),
         "0.000000 degrees"},
        {{"--axiom", "|", "--unit", "0.07"}, std::string(2571, 'L'), "0.030000 degrees"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome run =
            lsystem(QStringList{"--depth", "0", "--no-calibration", "--open"} + c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lettersOf(run.out), c.letters);
        EXPECT_TRUE(has(run.err, std::string("largest turn rounding error: ") + c.error))
            << run.err;
    }
    // Lines of 80 letters, as the examples.
    const Outcome run = lsystem({"--axiom", "F", "--depth", "0", "--segment", "17", "--open"});
    // 17 / 0.1 is 170 letters, hence two full lines and one of 10. The short last line ends with a
    // line break too, and the report does not mix into standard output.
    EXPECT_EQ(run.out, std::string(80, 'F') + "\n" + std::string(80, 'F') + "\n" +
                           std::string(10, 'F') + "\n");
}

// A branch is walked back exactly, nested or not, so the path ends where the
// branches began: at the centre for these.
TEST(LSystem, BranchesReturnToTheirStart) {
    // The axioms cover one level, nesting, a bracket opening right inside another, and a half-turn
    // within a branch. Only [X] uses the rule given below, which nests one branch deeper at each
    // depth.
    const char* axioms[] = {"[F+F+F]", "[F[+F]-F]", "[[F]F[-F[+F]]]", "[X]", "[F|F]"};
    for (const char* axiom : axioms) {
        SCOPED_TRACE(axiom);
        // At 0.05 the turn of 25 is 500 letters and a half-turn 3600, both whole, so the two
        // half-turns around a walk back add up to exactly 360 degrees and leave no drift.
        const Outcome run = lsystem({"--axiom", axiom, "--rule", "X=F[+FX]-F", "--depth", "3",
                                     "--turn", "25", "--unit", "0.05", "--no-calibration"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(has(run.err, "(0.000 px away)")) << run.err;
    }
}

// The closed presets close, fitted into the area, and the automatic mode
// (of robot-lsystem's report and of robot-render) finds the unit they were
// written with.
TEST(LSystem, ClosedPresetsAreFoundByTheAutomaticMode) {
    TempDir dir;
    struct Case {
        const char* preset;
        // Kept as text because the same characters serve as the option's value, as part of the
        // file name and as the number looked for in both reports.
        const char* unit;
    } cases[] = {
        {"snowflake", "0.06"}, {"island", "0.05"}, {"sierpinski", "0.075"}, {"snowflake", "0.08"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // The unit is part of the name because snowflake appears twice, at 0.06 and 0.08, and each
        // needs its own file.
        const std::string out = dir.path(std::string(c.preset) + c.unit + ".txt");
        const Outcome run = lsystem(
            {"--preset", c.preset, "--unit", c.unit, "--fit", "-o", QString::fromStdString(out)});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(has(run.err, "(0.000 px away)")) << run.err;
        EXPECT_TRUE(has(run.err, std::string("automatic mode: angle ") + c.unit)) << run.err;
        EXPECT_TRUE(has(run.err, "(the unit)")) << run.err;
        EXPECT_FALSE(has(run.err, "warning")) << run.err;
        const Outcome drawn =
            render({QString::fromStdString(out), "-o", QString::fromStdString(out + ".png")});
        // The tabs on both sides pin the whole number: without the second one, an angle of 0.065
        // would pass for 0.06.
        EXPECT_TRUE(has(drawn.out, std::string("\tangle ") + c.unit + "\t")) << drawn.out;
    }
}

// Drawn in the automatic mode, a fitted figure is the figure the unit
// draws: the walk back to the start lets the calibration find the unit
// whether the figure closes or not. Every preset, and random rules.
TEST(LSystem, TheAutomaticModeDrawsEveryFigureAtItsUnit) {
    // The presets go in first and fill indices 0 to 10. The loop over the systems relies on that
    // order to tell a preset from a random system.
    std::vector<QStringList> systems;
    for (const char* name : {"koch", "snowflake", "island", "sierpinski", "arrowhead", "dragon",
                             "levy", "hilbert", "gosper", "plant", "bush"})
        systems.push_back({"--preset", name});
    // The fixed seed repeats the same systems on each run. The engine's sequence is set by the
    // standard, but the distributions are left to the library, so another standard library may
    // draw other systems.
    std::mt19937 random(20261217);
    // Repeated characters act as weights: F stands three times among the eleven symbols of body(),
    // so it is drawn three times as often as G. The string must not be empty, or size() - 1 wraps
    // round.
    const auto pick = [&](const std::string& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    // Builds text whose brackets balance, since the program refuses any other. A ] with nothing
    // open is skipped but uses up its round, and brackets still open at the end are closed: "[F["
    // becomes "[F[]]". The result can therefore be shorter or longer than length.
    const auto body = [&](int length) {
        std::string text;
        int open = 0;
        for (int i = 0; i < length; ++i) {
            const char c = pick("FFFGX++--[]");
            if (c == ']' && !open) continue;
            open += c == '[' ? 1 : c == ']' ? -1 : 0;
            text += c;
        }
        return text + std::string(std::size_t(open), ']');
    };
    const char* turns[] = {"22.5", "25", "30", "45", "60", "72", "90", "120", "137.5"};
    while (systems.size() < 11 + 10) {
        // The elements of a braced list are evaluated left to right, which fixes the order of the
        // random draws. Reordering these lines would change every system drawn after them.
        QStringList args{
            "--axiom", QString::fromStdString(body(4) + "F"),
            "--rule",  QString::fromStdString("F=" + body(7)),
            "--rule",  QString::fromStdString("X=" + body(6)),
            "--turn",  turns[std::uniform_int_distribution<int>(0, 8)(random)],
            "--depth", QString::number(std::uniform_int_distribution<int>(1, 4)(random))};
        // Systems too large for a quick test are drawn again.
        if (lsystem(args + QStringList{"--fit", "--max-letters", "3000000", "-q"}).status == 0)
            systems.push_back(args);
    }
    TempDir dir;
    const QString file = QString::fromStdString(dir.path("f.txt"));
    int drawnAtTheUnit = 0;
    for (std::size_t i = 0; i < systems.size(); ++i) {
        const QStringList& system = systems[i];
        SCOPED_TRACE(system.join(' ').toStdString());
        const Outcome made = lsystem(system + QStringList{"--fit", "-o", file});
        ASSERT_EQ(made.status, 0) << made.err;
        // A figure that also closes at a smaller candidate (a star of 72
        // degrees closes as a triangle at 0.05) is found there: the report
        // says so, and how to draw it at its unit. Never a preset.
        const bool preset = i < 11;
        // A preset skips this branch even when warned about, and then fails on the angle expected
        // below. A random figure with the warning must instead end exactly at the centre and be
        // told the manual settings.
        if (!preset && has(made.err, "warning: the automatic mode draws this file at")) {
            EXPECT_TRUE(has(made.err, "ending 0.000000 px from the centre")) << made.err;
            EXPECT_TRUE(has(made.err, "robot-render --manual 0.1 0.06 0.06")) << made.err;
            continue;
        }
        ++drawnAtTheUnit;
        // The comma closes the number, so an angle such as 0.065 does not match.
        EXPECT_TRUE(has(made.err, "automatic mode: angle 0.06,")) << made.err;
        ASSERT_EQ(render({file, "-o", file + ".auto.png"}).status, 0);
        ASSERT_EQ(
            render({"--manual", "0.1", "0.06", "0.06", file, "-o", file + ".unit.png"}).status, 0);
        // Whole files are compared, so the two pictures must agree in every pixel. EXPECT_TRUE on
        // == keeps a failure from printing the PNG's bytes.
        EXPECT_TRUE(readFile(dir.path("f.txt.auto.png")) == readFile(dir.path("f.txt.unit.png")));
    }
    // At most two of the ten random figures may leave by the warning, so the comparison of
    // pictures cannot quietly be skipped for most of them.
    EXPECT_GE(drawnAtTheUnit, 11 + 8);
}

// The start the report gives centres the figure's box in the area, drawn by
// hand at the unit.
TEST(LSystem, TheCentredStartCentresTheFigure) {
    TempDir dir;
    const QString file = QString::fromStdString(dir.path("f.txt"));
    for (const char* preset : {"koch", "dragon", "plant"}) {
        SCOPED_TRACE(preset);
        const Outcome made = lsystem({"--preset", preset, "--fit", "--no-calibration", "-o", file});
        ASSERT_EQ(made.status, 0) << made.err;
        const auto at = made.err.find("centred: --start ");
        ASSERT_NE(at, std::string::npos) << made.err;
        int x = 0, y = 0, heading = -1;
        // %d stops at a decimal point, so three values are read only if x and y are whole pixels.
        // Starting heading at -1 keeps an unread value from passing as 0.
        ASSERT_EQ(std::sscanf(made.err.c_str() + at, "centred: --start %d %d %d", &x, &y, &heading),
                  3);
        EXPECT_EQ(heading, 0);
        ASSERT_EQ(render({"--manual", "0.1", "0.06", "0.06", "--start", QString::number(x),
                          QString::number(y), "0", file, "-o", file + ".png"})
                      .status,
                  0);
        // RGB32 gives each pixel full opacity, so white compares equal to qRgb(255, 255, 255)
        // whatever format the PNG was saved in.
        const QImage png = QImage(file + ".png").convertToFormat(QImage::Format_RGB32);
        // The box starts inside out, and the first drawn pixel sets all four sides. On a blank
        // picture right stays -1, below left, and the assertion after the loop stops the test.
        int left = png.width(), right = -1, top = png.height(), bottom = -1;
        for (int py = 0; py < png.height(); ++py)
            for (int px = 0; px < png.width(); ++px)
                if (png.pixel(px, py) != qRgb(255, 255, 255)) {
                    left = std::min(left, px), right = std::max(right, px);
                    top = std::min(top, py), bottom = std::max(bottom, py);
                }
        ASSERT_GE(right, left);
        // Pixel indices run from 0 to 1047, so a box filling the width has its middle at 523.5,
        // half a pixel from 524. The tolerance of 1.5 covers that and the rounding of the start to
        // whole pixels.
        EXPECT_NEAR((left + right) / 2.0, 1048 / 2.0, 1.5);
        EXPECT_NEAR((top + bottom) / 2.0, 660 / 2.0, 1.5);
    }
}

TEST(LSystem, PresetsAreListedAndFitTheArea) {
    const Outcome list = lsystem({"--list-presets"});
    ASSERT_EQ(list.status, 0);
    const char* names[] = {"koch", "snowflake", "island", "sierpinski", "arrowhead", "dragon",
                           "levy", "hilbert",   "gosper", "plant",      "bush"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(has(list.out, std::string(name) + " ")) << list.out;
        const Outcome fitted =
            lsystem({"--preset", name, "--fit", "--size", "400x300", "--no-calibration"});
        ASSERT_EQ(fitted.status, 0) << fitted.err;
        EXPECT_FALSE(has(fitted.err, "warning")) << fitted.err;
        // Drawn by hand at the unit on an area one pixel larger all round,
        // the path keeps off that area's edge: it stayed inside 400 x 300.
        TempDir dir;
        // The temporary stream closes at the end of this statement, so the letters are all on disk
        // before robot-render opens the file.
        std::ofstream(dir.path("f.txt")) << fitted.out;
        const Outcome drawn = render({"--manual", "0.1", "0.06", "0.06", "--size", "402x302",
                                      QString::fromStdString(dir.path("f.txt"))});
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        // The folder is new for each preset, so this picture cannot be one left by the preset
        // before.
        const QImage png =
            QImage(QString::fromStdString(dir.path("f.png"))).convertToFormat(QImage::Format_RGB32);
        int onEdge = 0, drawnPixels = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x) {
                const bool black = png.pixel(x, y) != qRgb(255, 255, 255);
                drawnPixels += black;
                // With 402 x 302 pixels the last column is 401 and the last row 301. A path that
                // left the 400 x 300 area by a pixel would mark one of these edges.
                onEdge += black && (x == 0 || y == 0 || x == 401 || y == 301);
            }
        EXPECT_EQ(onEdge, 0);
        // A blank picture would have nothing on its edge either, so a fair number of drawn pixels
        // is required as well.
        EXPECT_GT(drawnPixels, 300);
    }
    const Outcome big = lsystem({"--preset", "koch", "--segment", "100", "--no-calibration"});
    EXPECT_EQ(big.status, 0);
    // Without --fit a figure too large for the area is still written with status 0; leaving the
    // area is a warning, not a refusal.
    EXPECT_TRUE(has(big.err, "warning: the path leaves the 1048 x 660 area")) << big.err;
}

TEST(LSystem, OutputFileIsStandardOutputsBytes) {
    TempDir dir;
    const QStringList args{"--preset", "dragon", "--depth", "6", "--no-calibration"};
    const Outcome toStdout = lsystem(args);
    const Outcome toFile =
        lsystem(args + QStringList{"-o", QString::fromStdString(dir.path("d.txt"))});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(readFile(dir.path("d.txt")), toStdout.out);
    EXPECT_EQ(toFile.out, "");
}

// The base line is valid by itself and each case spoils it. F=]F[ has as many closing as opening
// brackets, so order is checked, not just the count. A segment of 0.01 at the step of 0.1 would
// round to no letters at all. Depth 20 means 4^20 segments, about 10^12, far over the default
// limit.
TEST(LSystem, BadInputIsRefusedAndWritesNothing) {
    struct Case {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--rule", "F"}, "a rule is one letter, '=' and what it becomes"},
        {{"--rule", "=F"}, "a rule is one letter"},
        {{"--rule", "FF=F"}, "a rule is one letter"},
        {{"--rule", "+=F"}, "a rule is one letter"},
        {{"--rule", "F=[F"}, "leaves a bracket open"},
        {{"--rule", "F=]F["}, "closes a bracket it did not open"},
        {{"--axiom", "F]"}, "closes a bracket it did not open"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--depth", "-1"}, "the depth may not be negative"},
        {{"--depth", "2.5"}, "--depth takes a whole number"},
        {{"--depth", "1001"}, "--depth takes a whole number"},
        {{"--unit", "0"}, "the unit must be a positive number"},
        {{"--unit", "-0.06"}, "the unit must be a positive number"},
        {{"--unit", "abc"}, "the unit is not a number"},
        {{"--unit", "nan"}, "the unit is not a number"},
        {{"--step", "0"}, "the step must be a positive number"},
        {{"--step", "1e999"}, "the step is too large"},
        // a second rule of one's own would silently replace the first
        {{"--rule", "F=FF", "--rule", "F=F+"}, "two rules for the letter 'F'"},
        {{"--segment", "0.01"}, "shorter than half a step"},
        {{"--max-letters", "1000", "--depth", "5"}, "over --max-letters 1000"},
        {{"--depth", "20"}, "over --max-letters 100000000"},
        {{"--preset", "nothing"}, "no preset 'nothing'"},
        {{"--size", "0x5"}, "--size takes WIDTHxHEIGHT"},
        {{"--axiom", ""}, "no axiom given"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QStringList args{"--axiom", "F", "--rule", "F=F+F--F+F", "--turn", "60", "--depth", "2"};
        args += c.args;
        // The relative name lands in the folder the program is started in, the one searched for
        // files below. One folder serves all cases because none of them may write.
        args += {"-o", "out.txt"};
        const Outcome run = lsystem(args, dir.path(""));
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(has(run.err, c.message)) << run.err;
        EXPECT_TRUE(has(run.err, "Try 'robot-lsystem --help'.")) << run.err;
        // Hidden files are listed too, so a temporary file under a dotted name would also be
        // noticed.
        EXPECT_TRUE(QDir(QString::fromStdString(dir.path("")))
                        .entryList(QDir::Files | QDir::Hidden)
                        .isEmpty());
    }
    // Symbols that draw nothing still take time: a walk far longer than its
    // letters is refused too.
    const Outcome run = lsystem({"--axiom", "X", "--rule", "X=XX", "--depth", "80"});
    EXPECT_EQ(run.status, 2);
    // Doubling 80 times gives 2^80 symbols, about 10^24 and more than 64 bits can count, yet not
    // one letter. The limit on letters can never stop this, so the message has to speak of
    // symbols.
    EXPECT_TRUE(has(run.err, "symbols")) << run.err;
    EXPECT_TRUE(has(lsystem({"--axiom", "F", "--depth"}).err, "--depth needs a value"));
    EXPECT_TRUE(has(lsystem({"--help"}).out, "branches are\n            drawn twice"));
    // rfind with position 0 can match only at the very start, so this checks how the text begins.
    EXPECT_EQ(lsystem({"--version"}).out.rfind("robot-lsystem ", 0), 0u);
}

TEST(LSystem, FailedWritesAreReported) {
    const QStringList args{"--preset", "koch", "--no-calibration"};
    // /dev/full can be opened, but each write to it fails for lack of space, so the error arises
    // while writing. It ends with status 1, where bad input gives 2.
    const Outcome full = lsystem(args + QStringList{"-o", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_TRUE(has(full.err, "robot-lsystem: Cannot write /dev/full: No space left on device"))
        << full.err;
    // lsystem() reads standard output through a pipe, so this run sets up its own process to send
    // it to the device. The redirection must be set before start().
    QProcess p;
    p.setStandardOutputFile("/dev/full");
    p.start(ROBOT_LSYSTEM, args);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(
        has(p.readAllStandardError().toStdString(), "write error: No space left on device"));
}

} // namespace

namespace {

// Every example is the generator's own work: made again, byte for byte.
TEST(LSystem, MakesTheExamples) {
    TempDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The script gets the programs under test through its environment. The system's variables are
    // kept beside them, and all must be in place before start().
    env.insert("ROBOT_LSYSTEM", ROBOT_LSYSTEM);
    env.insert("ROBOT_RENDER", ROBOT_RENDER);
    env.insert("MAKE_PICTURES", "0");
    p.setProcessEnvironment(env);
    p.start("bash", {SOURCE_DIR "/scripts/make_examples.sh", QString::fromStdString(dir.path(""))});
    p.waitForFinished(300000);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList made = QDir(QString::fromStdString(dir.path(""))).entryList({"*.txt"});
    // Without this count an empty folder would pass, since the loop below would compare nothing.
    EXPECT_EQ(made.size(), 6);
    for (const QString& name : made) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(readFile(dir.path(name.toStdString())) ==
                    readFile(EXAMPLES_DIR "/" + name.toStdString()));
    }
}

} // namespace

namespace {

// The Hilbert curve of depth n visits each of 4^n grid points once.
TEST(LSystem, TheHilbertCurveVisitsEveryPointOfItsGridOnce) {
    for (int depth : {1, 2, 3, 4}) {
        SCOPED_TRACE(depth);
        // --open matters here: the walk back to the start would pass over the points again.
        const Outcome run = lsystem({"--preset", "hilbert", "--depth", QString::number(depth),
                                     "--no-calibration", "--open"});
        ASSERT_EQ(run.status, 0) << run.err;
        // A segment of 10 at the step of 0.1 is 100 letters, and 90 / 0.06 is 1500 letters a turn;
        // gridPath needs both counts to read the letters as grid moves.
        const auto points = gridPath(run.out, 100, 1500); // 10 px, 90 degrees at 0.06
        std::set<std::pair<int, int>> distinct(points.begin(), points.end());
        // Shifting 1 by 2 x depth is 4^depth: depth 3 gives 64 points. The set has dropped
        // repeats, so equal sizes below mean that no point came twice.
        EXPECT_EQ(points.size(), std::size_t(1) << (2 * depth));
        EXPECT_EQ(distinct.size(), points.size());
    }
}

} // namespace
