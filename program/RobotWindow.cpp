#include "program/RobotWindow.h"

#include "picture/ProgramModel.h"
#include "platform/CanvasLog.h"
#include "platform/DesignScroller.h"
#include "platform/DesktopStart.h"
#include "platform/Errors.h"
#include "platform/GifFile.h"
#include "platform/Image.h"
#include "platform/Memory.h"
#include "platform/Paths.h"
#include "platform/PictureWriter.h"
#include "platform/ShownName.h"
#include "platform/SvgLines.h"
#include "program/ProgramWatch.h"
#include "program/ProgramWindow.h"
#include "program/ProgramWords.h"

#include <QFileInfo>
#include <QScreen>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {
constexpr int largestSide = 16384;
// A window smaller than this could not show its menu and its notes; the
// area stays the size asked, shown larger.
constexpr int smallestWindow = 240;

// What the whole program knows of its window, also once the window has
// gone: what the process says as it ends.
struct Program {
    std::string name = "robot";
    std::string output;
    bool made = false, runReached = false;
    std::thread::id thread;
    // Says the error the program did not catch, while the window is there.
    std::function<void(const std::exception_ptr&)> fail;
};
Program& program() {
    static Program p;
    return p;
}

// A program's messages go to standard error, named by the program; a
// terminal needs no isolates around names.
void say(const QString& text) {
    std::fprintf(stderr, "%s: %s\n", program().name.c_str(), qPrintable(withoutIsolates(text)));
    std::fflush(stderr);
}

[[noreturn]] void refuse(const QString& text) {
    say(text);
    ProgramWatch::endProcess(1);
}

void programFailed();
void runNeverReached();

// ROBOT_OUTPUT refused before anything is drawn: a kind there is none of,
// the program's own file, an animation that cannot fit.
void checkOutput(const std::string& output, int width, int height) {
    const auto target = fileIdOf(output, false);
    const auto self = fileIdOf("/proc/self/exe", false);
    if (target && self && *target == *self) refuse(programWords::outputIsTheProgram(output));
    const std::optional<PictureKind> kind = pictureKindOf(output);
    if (!kind) refuse(programWords::outputKind(output));
    if (*kind == PictureKind::gif) {
        const std::uint64_t needed = animationBytes(width, height);
        const auto available = memoryAvailable();
        if (available && needed > *available)
            refuse(programWords::animationTooLarge(width, height, needed, *available));
    }
}
} // namespace

struct TRobotWindow::Window {
    std::string output; // ROBOT_OUTPUT: a picture is written instead of a window
    bool noDisplay = false;
    std::unique_ptr<TApplication> application;
    ProgramWindow* form = nullptr;
    ProgramWatch* watch = nullptr;

    bool headless() const { return !output.empty() || noDisplay; }
};

namespace {
// What the robots drew, written to ROBOT_OUTPUT.
void write(const TRobotWindow::Window& w);
// The error the program did not catch: said, its drawing kept.
[[noreturn]] void failed(TRobotWindow::Window& w, const std::exception_ptr& error);
} // namespace

TRobotWindow::TRobotWindow(int& argc, char** argv, int width, int height)
    : TRobotWindow(argc, argv, width, height, PaceClock::system()) {}

TRobotWindow::TRobotWindow(int& argc, char** argv, int width, int height, PaceClock& clock)
    : m_window(std::make_unique<Window>()) {
    Program& p = program();
    p.name = QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "robot"))
                 .completeBaseName()
                 .toStdString();
    if (width < 1 || height < 1 || width > largestSide || height > largestSide)
        throw std::invalid_argument(programWords::areaSize(width, height).toStdString());
    if (Application) throw std::logic_error(programWords::secondWindow().toStdString());
    Window& w = *m_window;
    w.output = qEnvironmentVariable("ROBOT_OUTPUT").toStdString();
    if (!w.output.empty()) checkOutput(w.output, width, height);
    w.noDisplay =
        w.output.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !displayNamed();
    // Without a window the robots draw all the same, on an area nobody sees.
    if (w.headless()) qputenv("QT_QPA_PLATFORM", "offscreen");
    dropSessionNotes();
    requireDesktop(p.name + ": " + programWords::noDisplay().toStdString());
    w.application = std::make_unique<TApplication>(
        argc, argv, [](const QString&, const QString& text) { say(text); });
    dropSessionNotes();
    Application->Initialize();
    PictureServices services;
    services.paceClock = &clock;
    Application->CreateForm(w.form, width, height, QString::fromStdString(p.name),
                            std::move(services), w.headless());
    // The window fits the screen, the area shown smaller; a tiny area is
    // shown larger in a window that can hold its menu and notes.
    w.form->resize(w.form->size().expandedTo(QSize(smallestWindow, smallestWindow * 2 / 3)));
    if (!w.headless()) w.form->scroller()->fitScreen();
    w.form->startDrawing();
    w.watch = &w.form->watch();

    // What the process says as it ends, whichever way it ends.
    if (!p.made) {
        p.made = true;
        std::set_terminate(programFailed);
        std::atexit(runNeverReached);
    }
    p.output = w.output;
    p.runReached = false;
    p.thread = std::this_thread::get_id();
    p.fail = [&w](const std::exception_ptr& error) { failed(w, error); };
}

TRobotWindow::~TRobotWindow() {
    program().fail = nullptr;
}

void TRobotWindow::setPace(Pace pace) {
    m_window->form->setPace(pace);
}

void TRobotWindow::showRobot(bool shown) {
    m_window->form->setShowRobot(shown);
}

TForm* TRobotWindow::form() const {
    return m_window->form;
}

TImage* TRobotWindow::image() const {
    return m_window->form->image();
}

int TRobotWindow::Run() {
    Window& w = *m_window;
    program().runReached = true;
    w.form->endDrawing();
    // After Run() the program may draw on: kept as before, for the next Run().
    struct Resume {
        Window& w;
        ~Resume() { w.form->startDrawing(); }
    } resume{w};
    if (!w.output.empty()) {
        try {
            write(w);
        } catch (const std::exception& error) {
            say(QString::fromUtf8(error.what()));
            return 1;
        }
        return 0;
    }
    if (w.noDisplay) {
        say(programWords::noDisplay());
        return 1;
    }
    w.form->explain();
    return Application->Run();
}

// What the robots drew, by the file's extension, as robot-render writes it:
// never a half-written file.
namespace {
void write(const TRobotWindow::Window& w) {
    const std::string& output = w.output;
    ProgramModel& model = w.form->model();
    TImage& image = *w.form->image();
    auto cannot = [&](const std::string& reason) {
        return Exception(programWords::cannotWrite(output, reason).toStdString());
    };
    const PictureKind kind = *pictureKindOf(output); // refused up front otherwise
    // A GIF is the drawing growing, frame by frame on the area.
    const std::unique_ptr<Growing> growth =
        kind == PictureKind::gif ? model.growth(Growing::defaultSeconds) : nullptr;
    PictureSource source{image.picture(), model.linesAreWhole() ? &model.lines() : nullptr, {}};
    if (growth)
        source.frames = [&]() -> std::optional<PictureFrame> {
            const std::optional<GrowthFrame> frame = growth->next(image.surface());
            if (!frame) return std::nullopt;
            return PictureFrame{image.picture(), frame->part(), frame->part().topLeft(),
                                frame->delay};
        };
    try {
        savePicture(kind, source, output, cannot);
    } catch (const std::bad_alloc&) {
        throw cannot(std::strerror(ENOMEM));
    }
}

void failed(TRobotWindow::Window& w, const std::exception_ptr& error) {
    const std::string& output = w.output;
    ProgramWindow* const form = w.form;
    ProgramWatch* const watch = w.watch;
    const QString words = watch->failure(error);
    say(words);
    if (!output.empty()) {
        form->endDrawing();
        try {
            write(w);
        } catch (const std::exception& e) {
            say(QString::fromUtf8(e.what()));
        }
        ProgramWatch::endProcess(1);
    }
    if (w.noDisplay) ProgramWatch::endProcess(1);
    watch->hold(words, 1);
}

// An error the program did not catch ends here, where it was thrown: the
// robots' drawing is still there to be shown or written.
void programFailed() {
    static std::atomic<bool> failing{false};
    Program& p = program();
    const std::exception_ptr error = std::current_exception();
    const bool again = failing.exchange(true);
    if (!error || again || !p.fail || std::this_thread::get_id() != p.thread) {
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                say(QString::fromUtf8(e.what()));
            } catch (...) {
                say(QString::fromUtf8("výnimka, ktorú program nezachytil"));
            }
        }
        ProgramWatch::endProcess(1);
    }
    p.fail(error);
    ProgramWatch::endProcess(1);
}

// A program that ends without reaching Run() is told why nothing showed.
void runNeverReached() {
    const Program& p = program();
    if (!p.made || p.runReached) return;
    say(programWords::runNeverReached(!p.output.empty()));
    if (!p.output.empty()) ProgramWatch::endProcess(1);
}
} // namespace
