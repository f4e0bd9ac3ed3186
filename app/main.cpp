#include "mainwindow/unit1.h"
#include "platform/DesignScroller.h"
#include "platform/DesktopStart.h"
#include "platform/WindowArguments.h"

#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
const char* help = R"(Usage: robot [FILE]

Opens the Robot window: a robot carrying a pen replays a command file of
F (a step forward), L (a turn left) and R (a turn right) on a white area.
A click on "kresli" draws the file; "nacitaj subor" chooses another one.

  FILE       the command file, drawn at once as a click on "kresli" draws
             it (default: ZAda.txt of the folder the program starts in,
             drawn on the first click)
  --help     show this help
  --version  show the version

A right click on the drawing area saves, copies or prints the picture.
Example command files are in %s.
The window needs a desktop; robot-render draws command files without one.
)";

// The examples are installed beside the program, under whatever prefix.
std::string examplesFolder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto beside = exe.parent_path().parent_path() / ROBOT_EXAMPLES_DIR;
        if (std::filesystem::is_directory(beside, error)) return beside.lexically_normal();
    }
    return "the " ROBOT_EXAMPLES_DIR " folder of the installation";
}
} // namespace

int main(int argc, char** argv) {
    const WindowArguments arguments =
        parseWindowArguments(std::vector<std::string>(argv + 1, argv + argc));
    switch (arguments.action) {
    case WindowArguments::Action::Help:
        std::printf(help, examplesFolder().c_str());
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case WindowArguments::Action::Version:
        std::printf("robot %s\n", ROBOT_VERSION);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case WindowArguments::Action::Bad:
        std::fprintf(stderr, "robot: %s\nUsage: robot [FILE]\nTry 'robot --help'.\n",
                     arguments.error.c_str());
        return 2;
    case WindowArguments::Action::Run:
        break;
    }
    // Qt's own options (-reverse, -qwindowtitle, ...) may not change the
    // window: Qt sees the program's name only.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    requireDesktop();
    // A pipe whose reader goes away fails the write it was given, with a
    // message; it does not end the window.
    std::signal(SIGPIPE, SIG_IGN);
    TApplication application(qtArgc, qtArgv);
    dropSessionNotes();
    // The icon resource is registered before the application loads it.
    Q_INIT_RESOURCE(resources);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->scroller()->fitScreen();
    if (arguments.file) Form1->openFile(*arguments.file);
    Application->Run();
    return 0;
}
