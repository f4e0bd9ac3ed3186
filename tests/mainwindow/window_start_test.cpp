// The window program's command line, through the real program with no
// display at all: what it answers without a window, and how it refuses.
#include "Headless.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Started {
    int status;
    std::string out, err;
};

Started robot(const QStringList& arguments) {
    QProcess p;
    p.setProcessEnvironment(headlessEnvironment());
    p.start(ROBOT, arguments);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

TEST(WindowStart, HelpAndVersionNeedNoDisplay) {
    const Started help = robot({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: robot [FILE]", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("share/robot/examples"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    const Started version = robot({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "robot 2.0.0\n");
}

// Refused before any window is tried: without a display that would end 1.
TEST(WindowStart, BadArgumentsEndWithStatusTwoAndAUsageLine) {
    for (const QStringList& arguments :
         {QStringList{"--fit"}, QStringList{"a.txt", "b.txt"}, QStringList{"-qwindowtitle"}}) {
        const Started run = robot(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("robot: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Usage: robot [FILE]"), std::string::npos) << run.err;
    }
    // A file alone is taken: the window is wanted, and there is no display.
    EXPECT_EQ(robot({"ZAda.txt"}).status, 1);
}

} // namespace
