// robot-render's output side, through the real program: every failed write is
// reported, no file is lost, no argument is read loosely.
#include "TempDir.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// No temporary file of a save is ever left in the folder.
QStringList leftovers(const TempDir& dir) {
    // QDir::Hidden is needed because the pattern begins with a dot, and entryList leaves such
    // names out otherwise. Only this folder is searched, not the folders inside it.
    return QDir(QString::fromStdString(dir.path("")))
        .entryList({".*.tmp-*"}, QDir::Files | QDir::Hidden);
}

TEST(RenderOutput, FailuresAreReportedAndNothingIsLost) {
    struct Case {
        const char* name;
        std::string script;
        int status;
        std::string err; // part of standard error
        bool reportLine; // whether standard output shows the file's line
    } cases[] = {
        {"a device that is full", "$R empty.txt -o /dev/full", 1,
         "robot-render: empty.txt: Cannot write /dev/full: No space left on device", false},
        {"a file of the kernel's", "$R empty.txt --format png -o /proc/version", 1,
         "robot-render: empty.txt: Cannot write /proc/version: ", false},
        {"a file-size limit part-way", "ulimit -f 4; $R --size 1000x1000 ZAda.txt -o old.png", 1,
         "robot-render: ZAda.txt: Cannot write old.png: File too large", false},
        {"a folder that does not exist", "$R empty.txt -o nowhere/x.png", 1,
         "Cannot write nowhere/x.png: No such file or directory", false},
        {"the command file as its own output", "$R x.txt --format png -o x.txt", 1,
         "robot-render: x.txt: Cannot write x.txt: it is one of the command files", false},
        {"a name of another kind", "$R x.txt -o x.jpg", 2,
         "robot-render: a picture is written as PNG, SVG or GIF: OUT ends in .png, .svg or .gif, "
         "or --format says which: 'x.jpg'",
         false},
        {"a name ending in a dot", "$R x.txt -o x.png.", 2, "'x.png.'", false},
        {"a name without a kind", "$R x.txt -o picture", 2, "'picture'", false},
        {"an input named .png", "$R cmd.png empty.txt", 1,
         "robot-render: cmd.png: Cannot write ./cmd.png: it is one of the command files", true},
        {"the command file behind a link", "ln -s x.txt link.png; $R x.txt -o link.png", 1,
         "it is one of the command files", false},
        {"two inputs, one output", "$R x.txt x.dat", 2,
         "robot-render: x.txt and x.dat would both be drawn to ./x.png", false},
        {"one name from two folders", "$R a/x.txt b/x.txt -o pictures", 2,
         "robot-render: a/x.txt and b/x.txt would both be drawn to pictures/x.png", false},
        {"one file twice", "$R x.txt ./x.txt", 2, "would both be drawn to", false},
        {"standard output full", "$R empty.txt > /dev/full", 1,
         "robot-render: write error: No space left on device", false},
        {"standard output closed", "$R empty.txt >&-", 1, "robot-render: write error: ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("empty.txt", "");
        dir.write("x.txt", "FFFF");
        dir.write("x.dat", "FFFF");
        dir.write("cmd.png", "FLFL");
        QDir(QString::fromStdString(dir.path(""))).mkpath("a");
        QDir(QString::fromStdString(dir.path(""))).mkpath("b");
        dir.write("a/x.txt", "FF");
        dir.write("b/x.txt", "FF");
        QFile::copy(EXAMPLES_DIR "/ZAda.txt", QString::fromStdString(dir.path("ZAda.txt")));
        dir.write("old.png", "the old picture");

        const Outcome run = shell(dir, c.script);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_TRUE(has(run.err, c.err)) << run.err;
        EXPECT_EQ(has(run.out, "empty.txt\t"), c.reportLine && c.status != 2) << run.out;
        // The inputs and the file that was to be replaced are whole.
        EXPECT_EQ(readFile(dir.path("x.txt")), "FFFF");
        EXPECT_EQ(readFile(dir.path("cmd.png")), "FLFL");
        EXPECT_EQ(readFile(dir.path("old.png")), "the old picture");
        // Refused before anything is drawn.
        if (c.status == 2) {
            EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("x.png"))));
            EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("pictures/x.png"))));
        }
        EXPECT_TRUE(leftovers(dir).isEmpty()) << leftovers(dir).join(' ').toStdString();
    }
}

TEST(RenderOutput, SizeIsReadStrictly) {
    TempDir dir;
    dir.write("empty.txt", "");
    // 4294967297 is 2^32 + 1, which becomes 1 when cut to 32 bits, so a reader that overflows
    // would accept it as 1x1. 0x10 is a width of 0 by a height of 10, and 20001 is one above the
    // largest width taken. The others carry signs, blanks, an exponent, a missing number or
    // something after the height.
    const char* bad[] = {"4294967297x4294967297",
                         " 100x +100",
                         "100x+100",
                         "+100x100",
                         "100 x100",
                         "100x100 ",
                         "-1x5",
                         "20001x1",
                         "100x",
                         "x100",
                         "100",
                         "0x10",
                         "1e3x10",
                         "100x100x1",
                         ""};
    for (const char* size : bad) {
        // The single quotes keep the blanks and the empty text together as one argument; without
        // them the shell would split or drop them.
        const Outcome run = shell(dir, std::string("$R --size '") + size + "' empty.txt");
        EXPECT_EQ(run.status, 2) << size;
        EXPECT_TRUE(has(run.err, "--size takes WIDTHxHEIGHT")) << run.err;
    }
    // The largest width still passes, and leading zeros do not count against it: 00020000 is read
    // as 20000.
    const Outcome ok = shell(dir, "$R --size 00020000x1 empty.txt -o wide.png");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(QImage(QString::fromStdString(dir.path("wide.png"))).size(), QSize(20000, 1));
}

TEST(RenderOutput, AnAreaTooLargeForMemoryIsNamed) {
#if defined(__SANITIZE_ADDRESS__)
    // GTEST_SKIP returns from the test, so nothing below runs in such a build.
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    TempDir dir;
    dir.write("empty.txt", "");
    // ulimit -v counts in units of 1024 bytes, so the program gets about 1.2 GB. The area has 400
    // million pixels, which is 1.6 GB at four bytes each. The size is within what the option
    // takes, so the refusal has to come from the failed allocation.
    const Outcome run = shell(dir, "ulimit -v 1200000; $R --size 20000x20000 empty.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(has(run.err, "robot-render: empty.txt: The drawing area of 20000 x 20000 does not "
                             "fit in memory"))
        << run.err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("empty.png"))));
}

TEST(RenderOutput, PathsKeepTheirBytes) {
    TempDir dir;
    // Made, checked and removed by the shell: the test's own file calls take UTF-8.
    const char* script = R"sh(
        latin1=$(printf 'caf\351'); out=$(printf 'out\351.png')
        printf FFFF > "$latin1.txt"; printf FFFF > -dash.txt
        $R "$latin1.txt" && $R -- -dash.txt && $R "$latin1.txt" -o "$out" &&
        test -s "$latin1.png" && test -s "$out" && test -s ./-dash.png &&
        ls | grep -c "$(printf '\357\277\275')"
        status=$?
        rm -f "$latin1".* "$out"
        exit $status
    )sh";
    const Outcome run = shell(dir, script);
    EXPECT_EQ(run.status, 1) << run.err; // grep found no replacement character
    // Names come back byte for byte, with ./ before a picture named after its input and nothing
    // added to one given with -o. The closing 0 is grep's count. It is printed only if each step
    // before it succeeded, which the status 1 alone would not prove.
    EXPECT_EQ(run.out, "caf\xe9.txt\tangle 0.05\tdistance 0.400000\t./caf\xe9.png\n"
                       "-dash.txt\tangle 0.05\tdistance 0.400000\t./-dash.png\n"
                       "caf\xe9.txt\tangle 0.05\tdistance 0.400000\tout\xe9.png\n0\n");
}

// A signal in the middle of a long save leaves the old picture whole (or the
// new one, had the save already ended), never a cut one or a temporary file.
TEST(RenderOutput, AnInterruptedSaveLeavesTheOldPicture) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        dir.write("empty.txt", "");
        dir.write("big.png", "the old picture");
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(dir.path("")));
        // An area this large makes the save last long enough to be caught in the middle.
        p.start(ROBOT_RENDER, {"--size", "8000x8000", "empty.txt", "-o", "big.png"});
        ASSERT_TRUE(p.waitForStarted());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        bool sent = false;
        while (p.state() == QProcess::Running && std::chrono::steady_clock::now() < until) {
            // The temporary file exists only while a save is under way, so seeing it is the sign
            // that a signal now will land inside the save. The look is repeated every 2 ms to
            // catch it early.
            if (!leftovers(dir).isEmpty()) {
                ::kill(pid_t(p.processId()), signal);
                sent = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        p.waitForFinished(120000);
        // A process ended by a signal is a CrashExit to QProcess, even when the signal was
        // SIGTERM. If no temporary file was ever seen, no signal was sent, and the new picture
        // must be complete instead.
        if (sent) {
            EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
            EXPECT_EQ(readFile(dir.path("big.png")), "the old picture");
        } else {
            EXPECT_EQ(QImage(QString::fromStdString(dir.path("big.png"))).size(),
                      QSize(8000, 8000));
        }
        EXPECT_TRUE(leftovers(dir).isEmpty());
    }
}

// A file that can be read only once is drawn with the angle its calibration
// found, as the same bytes in a file are.
TEST(RenderOutput, APipeIsDrawnLikeAFile) {
    TempDir dir;
    // The same 100000 bytes go once through a pipe and once through a file. A pipe cannot be
    // rewound, yet both the calibration and the drawing need its letters. cmp fails the chain if
    // the two pictures differ in a single byte.
    const Outcome run =
        shell(dir, "head -c 100000 \"$EXAMPLES/ZAda.txt\" > part.txt && "
                   "head -c 100000 \"$EXAMPLES/ZAda.txt\" | $R /dev/stdin -o pipe.png && "
                   "$R part.txt -o file.png && cmp pipe.png file.png");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "/dev/stdin\tangle 0.078\tdistance 51.897556\tpipe.png\n"
                       "part.txt\tangle 0.078\tdistance 51.897556\tfile.png\n");
}

// Ctrl-C or SIGTERM while a file is drawn ends the run as the shell expects
// (130, 143) and leaves no picture behind.
TEST(RenderOutput, ASignalDuringThePassEndsItCleanly) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        const std::string endless = dir.path("endless.txt");
        // /dev/zero never ends, so the program is still reading when the signal arrives.
        ASSERT_EQ(::symlink("/dev/zero", endless.c_str()), 0);
        const pid_t child = ::fork();
        // The program is a direct child, so waitpid gives its raw status, in which a death by
        // signal differs from a plain exit with 130. _exit(127) is reached only if execl fails,
        // and keeps the child from going on with the tests.
        if (child == 0) {
            ::execl(ROBOT_RENDER, ROBOT_RENDER, endless.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Time for the child to start the program and get into the pass, so that the signal does
        // not arrive before there is anything to interrupt.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Shells report a death by signal as 128 plus its number: SIGINT is 2 and gives 130,
        // SIGTERM is 15 and gives 143.
        EXPECT_EQ(128 + WTERMSIG(status), signal == SIGINT ? 130 : 143);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("endless.png"))));
        EXPECT_TRUE(leftovers(dir).isEmpty());
    }
}

} // namespace

namespace {

// The tools draw without widgets: robot-render loads Qt Gui and Core, not
// Qt Widgets, and robot-lsystem no Qt at all.
TEST(RenderOutput, TheToolsLinkNoWidgets) {
    TempDir dir;
    // ldd also lists libraries that come in through other libraries, so an indirect use of widgets
    // would show as well.
    const Outcome render = shell(dir, "ldd \"$R\"");
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_TRUE(has(render.out, "libQt6Gui")) << render.out;
    EXPECT_FALSE(has(render.out, "libQt6Widgets")) << render.out;
    const Outcome lsystem = shell(dir, "ldd \"$L\"");
    // Only the absence of a name is tested below, and the empty output of a failed ldd would pass
    // that, so the status has to be checked first.
    ASSERT_EQ(lsystem.status, 0) << lsystem.err;
    EXPECT_FALSE(has(lsystem.out, "libQt6")) << lsystem.out;
}

} // namespace
