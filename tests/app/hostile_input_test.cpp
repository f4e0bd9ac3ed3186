// Hostile input to the tools, through the real programs: no crash, no hang,
// no lost file, and a report that describes exactly what was written.
#include "TempDir.h"
#include "ToolRun.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A count of zero or less gives an empty text, since the loop then never runs.
std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The angle line of a report.
std::string angleOf(const std::string& report) {
    // The searched words are 22 characters long, so at + 22 is where the number begins and the
    // comma ends it. With the words at 0 and the comma at 26, the length is 26 - 0 - 22 = 4, which
    // gives "0.06". Without a comma find gives npos, the length becomes huge and substr stops at
    // the end of the report.
    const auto at = report.find("automatic mode: angle ");
    // A word no angle can equal, so a report without the line fails the comparison instead of
    // throwing from substr.
    if (at == std::string::npos) return "none";
    return report.substr(at + 22, report.find(',', at) - at - 22);
}

// Each test gets a fresh folder, which is also the working directory of its scripts, so they can
// name files without a path. It starts with ZAda.txt and with ref.txt, ref.png and ref.svg, which
// later runs must match byte for byte.
class Hostile : public ::testing::Test {
protected:
    void SetUp() override {
        // The result of the copy shows in the next step: without ZAda.txt the runs of $R fail, and
        // so does the status.
        QFile::copy(EXAMPLES_DIR "/ZAda.txt", QString::fromStdString(dir.path("ZAda.txt")));
        // What the tools write with nothing odd about it, to compare with.
        const Outcome ref = shell(dir, "$L --preset snowflake --fit -o ref.txt 2> ref.err && "
                                       "$R ZAda.txt -o ref.png > /dev/null && "
                                       "$R ZAda.txt -o ref.svg > /dev/null");
        // A fatal failure here keeps the test's body from running, so no test compares with
        // missing references. The && chain hands on the status of the first command that failed.
        // The report of $L went to the file ref.err, so the text shown here is what $R wrote.
        ASSERT_EQ(ref.status, 0) << ref.err;
        reference = readFile(dir.path("ref.txt"));
        ASSERT_EQ(angleOf(readFile(dir.path("ref.err"))), "0.06");
    }
    TempDir dir;
    std::string reference;
};

TEST_F(Hostile, NoInputCrashesOrWalksForEver) {
    // Single quotes keep the shell from reading the brackets as a file pattern. X stands inside
    // its own 120 brackets, so each rewriting nests 120 levels deeper: depth 1000 would mean
    // 120,000 levels.
    const std::string deep = "'X=" + repeated("[", 120) + "FX" + repeated("]", 120) + "'";
    // Status 2 goes with figures refused before anything is written, status 1 with output that
    // failed part-way. X=XX at depth 1000 would make 2^1000 symbols, more than 64 bits can count.
    // F=FF at depth 40 makes 2^40, about 1.1 * 10^12 letters, which is within the 10^15 allowed,
    // so there it is the device or the file-size limit that ends the run.
    struct Case {
        const char* name;
        std::string script;
        int status;
        // Looked for as a part of standard error, so the words around it may vary.
        std::string err;
    } cases[] = {
        {"120 nested brackets at depth 1000",
         "timeout 120 $L --axiom X --rule " + deep + " --depth 1000", 2, "levels deep"},
        {"65,000 nested brackets at depth 0",
         "timeout 120 $L --axiom '" + repeated("[", 65000) + "F" + repeated("]", 65000) +
             "' --depth 0",
         2, "levels deep"},
        // The deepest walk allowed is counted to its end, then refused by its size.
        {"the deepest nesting allowed",
         "timeout 120 $L --axiom X --rule 'X=" + repeated("[", 9) + "F" + repeated("]", 9) +
             "X' --depth 999",
         2, "over --max-letters"},
        {"a count beyond any number",
         "timeout 120 $L --max-letters 1000000000000000000 --axiom X "
         "--rule X=XX --depth 1000",
         2, "too large to count"},
        {"a turn count beyond any number", "timeout 120 $L --axiom F+F --turn 1e300 --depth 1", 2,
         "too large to count"},
        {"a full device with 10^15 letters allowed",
         "timeout 120 $L --axiom F --rule F=FF --depth 40 --max-letters 1000000000000000 "
         "-o /dev/full",
         1, "Cannot write /dev/full: No space left on device"},
        {"a file-size limit part-way",
         "ulimit -f 400; timeout 120 $L --axiom F --rule F=FF --depth 40 --max-letters "
         "1000000000000000 "
         "-o big.txt",
         1, "Cannot write big.txt: File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A limit on what any case may write keeps a fault from filling the disk.
        const Outcome run = shell(dir, "ulimit -f 100000; " + c.script + " > out.txt");
        // A run that timeout has to stop gives 124, which no case expects, so a hang fails here as
        // a crash does.
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_TRUE(has(run.err, c.err)) << run.err;
        if (c.status == 2) {
            // A refusal has to come before the first letter goes out.
            EXPECT_EQ(readFile(dir.path("out.txt")), "");
        }
        // One case names big.txt, and its write breaks off at the limit: the part already written
        // must not stay behind under that name.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("big.txt"))));
    }
}

// Writes as the user nobody, where a folder may refuse new files.
std::string asNobody(const std::string& command) {
    // Root passes over permission bits, so a locked folder means something only to another user.
    // Clearing the groups keeps an inherited one from granting access. The prefix covers one
    // simple command; a redirection added to it would still be opened by the calling shell.
    return "setpriv --reuid=nobody --regid=nogroup --clear-groups " + command;
}

TEST_F(Hostile, AnOldFileInAFolderThatTakesNoNewFileIsRefusedAndKeptWhole) {
    // A trial run, since changing user needs privileges and an account of that name. The temporary
    // folder is private to its owner at first, so it is opened to all before nobody can work in
    // it.
    const Outcome can = shell(dir, "chmod 777 . && " + asNobody("$R --version"));
    if (can.status != 0) GTEST_SKIP() << "the user nobody cannot run the tools here: " << can.err;
    // The files may be written by anyone and the folder by no one, so a refusal can come from the
    // folder alone. The folder is closed last, once the files are in it.
    const Outcome setup = shell(dir, "mkdir locked && echo old > locked/old.txt && "
                                     "echo old > locked/old.png && chmod 666 locked/* && "
                                     "chmod 555 locked");
    ASSERT_EQ(setup.status, 0) << setup.err;
    for (const std::string& command : {std::string("$L --preset koch --fit -o locked/old.txt"),
                                       std::string("$R ZAda.txt -o locked/old.png")}) {
        SCOPED_TRACE(command);
        const Outcome run = shell(dir, asNobody(command));
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(has(run.err, "its folder takes no new file")) << run.err;
    }
    EXPECT_EQ(readFile(dir.path("locked/old.txt")), "old\n");
    EXPECT_EQ(readFile(dir.path("locked/old.png")), "old\n");
    // Makes the folder writable again so that its files can be deleted when the fixture's folder
    // is removed.
    shell(dir, "chmod 755 locked");
}

TEST_F(Hostile, ABackslashPathIsTheFileTheReaderOpens) {
    const Outcome run = shell(
        dir, "mkdir d && cp ZAda.txt d/x.txt && $R 'd\\x.txt' --format png -o d/x.txt; echo $?");
    EXPECT_EQ(run.out, "1\n") << run.err;
    EXPECT_TRUE(has(run.err, "it is one of the command files")) << run.err;
    EXPECT_EQ(readFile(dir.path("d/x.txt")), readFile(dir.path("ZAda.txt")));
    // And it is still drawn where no such clash is.
    const Outcome drawn = shell(dir, "$R 'd\\x.txt' -o d/x.png");
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(readFile(dir.path("d/x.png")), readFile(dir.path("ref.png")));
}

// The report describes the very bytes written, wherever they went.
TEST_F(Hostile, OutputThatCannotBeReadBackIsReportedFromACopy) {
    struct Case {
        const char* name;
        std::string script; // writes got.txt, robot-lsystem's report to l.err
    } cases[] = {
        {"standard output into a pipe",
         "$L --preset snowflake --fit -o /dev/stdout 2> l.err | cat > got.txt"},
        {"standard output, no -o, into a pipe",
         "$L --preset snowflake --fit 2> l.err | cat > got.txt"},
        {"a FIFO with a reader",
         "mkfifo f && { cat f > got.txt & $L --preset snowflake --fit -o f 2> l.err; wait; }"},
        {"standard output to an old file",
         "echo old > got.txt && $L --preset snowflake --fit -o /dev/stdout > got.txt 2> l.err"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leftovers of the case before: an old got.txt could pass for this case's output, and
        // mkfifo fails on a name that exists.
        QFile::remove(QString::fromStdString(dir.path("got.txt")));
        QFile::remove(QString::fromStdString(dir.path("f")));
        // The script is wrapped in single quotes, so it may hold none itself; the inner shell
        // expands $L from the environment. The time limit matters for the FIFO, where opening one
        // end waits for the other.
        const Outcome run = shell(dir, "timeout 120 sh -c '" + c.script + "'");
        // In the pipes this is the status of cat, and after the FIFO that of wait, so a failure of
        // the tool itself shows in the bytes and the angle below.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readFile(dir.path("got.txt")), reference);
        EXPECT_EQ(angleOf(readFile(dir.path("l.err"))), "0.06") << readFile(dir.path("l.err"));
    }
}

TEST_F(Hostile, APictureOnStandardOutputIsThePictureAlone) {
    for (const char* format : {"png", "svg"}) {
        SCOPED_TRACE(format);
        const std::string got = std::string("got.") + format;
        const Outcome run = shell(dir, std::string("$R ZAda.txt --format ") + format +
                                           " -o /dev/stdout | cat > " + got);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readFile(dir.path(got)), readFile(dir.path(std::string("ref.") + format)));
        // With the picture on standard output, the report line has to move to standard error.
        EXPECT_TRUE(has(run.err, "ZAda.txt\tangle 0.06\t")) << run.err;
    }
}

TEST_F(Hostile, EveryWriteToTheSpoolIsChecked) {
    struct Case {
        const char* name;
        std::string script;
        std::string err;
    } cases[] = {
        {"robot-lsystem under a file-size limit",
         "ulimit -f 20; $L --preset snowflake --fit 2>&1 >/dev/null | cat; exit 0",
         "cannot keep a copy for the calibration: File too large"},
        {"robot-lsystem with SIGXFSZ ignored",
         "trap '' XFSZ; ulimit -f 20; $L --preset snowflake --fit 2>&1 >/dev/null | cat; exit 0",
         "cannot keep a copy for the calibration: File too large"},
        {"robot-render reading a pipe under a file-size limit",
         "cat ZAda.txt | (ulimit -f 20; $R /dev/stdin -o pipe.png); exit 0",
         "cannot be kept in a temporary file: File too large"},
    };
    // In the scripts 2>&1 comes before >/dev/null, so the messages go into the pipe and the
    // letters are dropped; the other order would drop both. An ignored SIGXFSZ is inherited by the
    // tool, whose write then fails with an error instead of a signal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = shell(dir, c.script);
        // The first two cases send their messages through cat to standard output, the third leaves
        // them on standard error, so both are searched.
        EXPECT_TRUE(has(run.out + run.err, c.err)) << run.out << run.err;
        // An angle worked out from a copy cut short would describe other letters than those
        // written.
        EXPECT_FALSE(has(run.out + run.err, "automatic mode: angle")) << run.out << run.err;
    }
    // The exit status, where a pipe does not hide it.
    EXPECT_EQ(shell(dir, "ulimit -f 20; $L --preset snowflake --fit -o /dev/null").status, 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("pipe.png"))));

    // A full temporary folder, in a mount namespace of its own.
    if (shell(dir, "unshare -m true").status != 0) GTEST_SKIP() << "no mount namespace here";
    // The programs are copied beside the test's files, which stay reachable
    // from the current folder once /tmp is covered.
    const Outcome full =
        shell(dir, "cp \"$R\" tool-render && cp \"$L\" tool-lsystem && "
                   "unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs /tmp && "
                   "cat ZAda.txt | ./tool-render /dev/stdin -o full.png; echo $?; "
                   "./tool-lsystem --preset snowflake --fit > /dev/null; echo $?'");
    // One status for each tool, in the order they ran.
    EXPECT_EQ(full.out, "1\n1\n") << full.err;
    EXPECT_TRUE(has(full.err, "No space left on device")) << full.err;
    // Rules out a failure for another reason, an input lost from sight when /tmp was covered.
    EXPECT_FALSE(has(full.err, "No such file or directory")) << full.err;
}

TEST_F(Hostile, AStreamClosedAtStartIsNoFileToNameAsInputOrOutput) {
    // With descriptor 1 closed, the next file the process opens would take that number, and
    // /dev/stdout would then name that file.
    const Outcome out = shell(dir, "$L --preset koch --depth 1 -o /dev/stdout >&-");
    EXPECT_EQ(out.status, 1) << out.err;
    EXPECT_TRUE(has(out.err, "Bad file descriptor")) << out.err;
    // The same for descriptor 0 and the input.
    const Outcome in = shell(dir, "$R /dev/stdin -o in.png <&-");
    EXPECT_EQ(in.status, 1) << in.err;
    EXPECT_TRUE(has(in.err, "robot-render: /dev/stdin: Invalid file handle")) << in.err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("in.png"))));
    // Open, the same names work.
    EXPECT_EQ(shell(dir, "$R /dev/stdin -o in.png < ZAda.txt").status, 0);
    EXPECT_EQ(readFile(dir.path("in.png")), readFile(dir.path("ref.png")));
}

} // namespace

namespace {

// A path that goes round one square of pixels again and again: the SVG
// holds that square once, however many letters drew it.
TEST(HostileSvg, ALineDrawnAgainIsKeptOnce) {
    TempDir dir;
    // The file holds 250,000 rounds of four steps and four right angles, two million letters in
    // all. set -e ends the script at the first failure, including a grep that counts no polyline.
    const Outcome run = shell(dir, R"sh(
        set -e
        awk 'BEGIN { for (i = 0; i < 250000; i++) printf "FRFRFRFR" }' > square.txt
        $R --manual 1 90 90 --start 100 100 0 square.txt -o square.png > /dev/null
        $R --manual 1 90 90 --start 100 100 0 square.txt -o square.svg > /dev/null
        grep -c '<polyline' square.svg
    )sh" + svgOverPng("square.png", "square.svg"));
    ASSERT_EQ(run.status, 0) << run.err;
    // The first line is grep's count, the second the two pixel differences from svgOverPng.
    EXPECT_EQ(run.out, "1\n0 0\n");
    // grep counts lines, not matches, so the size also excludes many polylines on one line.
    EXPECT_LT(QFile(QString::fromStdString(dir.path("square.svg"))).size(), 1000);
}

} // namespace

// What the fourth look at the tools found, each through the real program.
TEST_F(Hostile, AReportReadByScriptsHasAPointInEveryLocale) {
    for (const char* locale : {"C", "sk_SK.UTF-8"}) {
        SCOPED_TRACE(locale);
        const Outcome run = shell(dir, std::string("LC_ALL=") + locale + " LANG=" + locale +
                                           " $R ZAda.txt -o z.png");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(has(run.out, "\tangle 0.06\tdistance 0.000000\t")) << run.out;
        // Slovak writes decimals with a comma; neither file name holds one, so any comma would
        // come from a number.
        EXPECT_FALSE(has(run.out, ",")) << run.out;
    }
}

TEST_F(Hostile, NoArgumentReachesQtAsAnOptionOfItsOwn) {
    // Without a display: an option of Qt's would choose a platform that cannot start.
    for (const char* options : {"-- -platform xcb", "-- -platformpluginpath /nowhere",
                                "-- -plugin evdevmouse", "-- -qwindowtitle x"}) {
        SCOPED_TRACE(options);
        const Outcome run = shell(dir, std::string("env -u DISPLAY -u WAYLAND_DISPLAY $R ") +
                                           options + " ZAda.txt -o z.png");
        EXPECT_EQ(run.status, 1) << run.err;
        // Skips the three characters "-- " and takes the next five, such as "-plat" or "-plug":
        // the word must come back as the name of a file that was not found.
        EXPECT_TRUE(has(run.err, "robot-render: " + std::string(options).substr(3, 5))) << run.err;
        EXPECT_TRUE(has(run.err, "File not found")) << run.err;
    }
}

TEST_F(Hostile, AFileNoOneMayWriteSaysSo) {
    const std::string reason = std::strerror(EACCES);
    for (const char* script :
         {"$R ZAda.txt --format png -o /proc/version", "$L --preset koch -o /proc/version"}) {
        SCOPED_TRACE(script);
        const Outcome run = shell(dir, script);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(has(run.err, "Cannot write /proc/version: " + reason)) << run.err;
        EXPECT_FALSE(has(run.err, "folder takes no new file")) << run.err;
    }
}

// A figure whose letters draw nothing, over a thousand million symbols:
// known to be empty without a walk through them.
TEST_F(Hostile, AFigureThatDrawsNothingIsWrittenEmpty) {
    // Six rewritings of 34 symbols each make 34^6 = 1,544,804,416 symbols X and not one F, L or R.
    const Outcome run = shell(dir, "timeout 60 $L --axiom X --rule X=" + repeated("X", 34) +
                                       " --depth 6 -o empty.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir.path("empty.txt")), "");
    EXPECT_TRUE(has(run.err, "letters: 0 in 0 segments")) << run.err;
}
