#include "program/RobotWindow.h"

#include "picture/ProgramModel.h"
#include "platform/CanvasLog.h"
#include "platform/Conversions.h"
#include "platform/DesignScroller.h"
#include "platform/DesktopStart.h"
#include "platform/Errors.h"
#include "platform/GifFile.h"
#include "platform/Image.h"
#include "platform/Memory.h"
#include "platform/OutputFile.h"
#include "platform/Paths.h"
#include "platform/PictureWriter.h"
#include "platform/ShownName.h"
#include "platform/SvgLines.h"
#include "program/EventScript.h"
#include "program/ProgramEvents.h"
#include "program/ProgramWatch.h"
#include "program/ProgramWindow.h"
#include "program/ProgramWords.h"
#include "view/BackgroundWrite.h"
#include "view/PictureActions.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QInputDialog>
#include <QScreen>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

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

// The window is the program thread's alone, as its robots are.
void requireProgramThread(const char* what) {
    if (std::this_thread::get_id() != program().thread)
        throw std::logic_error(programWords::otherThread(what).toStdString());
}

// ROBOT_EVENTS: a session's script, read whole before anything is drawn.
std::vector<SessionEvent> readScript(const std::string& path) {
    // Read by the system's calls, so that a folder or a read that fails is
    // said, not taken for an empty session.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) refuse(programWords::scriptUnreadable(path, std::strerror(errno)));
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            refuse(programWords::scriptUnreadable(path, std::strerror(error)));
        }
        text.append(buffer, std::size_t(n));
    }
    ::close(fd);
    try {
        return readSession(text);
    } catch (const ScriptError& error) {
        refuse(programWords::scriptRefused(path, error.line(), error.reason()));
    }
}

// ROBOT_RECORD never replaces the program, its script or its picture.
void checkRecord(const std::string& record, const std::string& script, const std::string& output) {
    const auto target = fileIdOf(record, false);
    if (!target) return;
    if (target == fileIdOf("/proc/self/exe", false))
        refuse(programWords::recordIsNot(record, QString::fromUtf8("samotný program")));
    if (!script.empty() && target == fileIdOf(script, false))
        refuse(programWords::recordIsNot(record, QString::fromUtf8("skript ROBOT_EVENTS")));
    if (!output.empty() && target == fileIdOf(output, false))
        refuse(programWords::recordIsNot(record, QString::fromUtf8("obrázok ROBOT_OUTPUT")));
}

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
    PaceClock* clock = nullptr;
    std::unique_ptr<ProgramEvents> events;
    bool scripted = false; // ROBOT_EVENTS
    std::vector<SessionEvent> script;
    std::string record; // ROBOT_RECORD

    // The next answer: the script's, a person's in a dialog over the
    // window, or none (cancelled, or no one to ask).
    struct Answer {
        QString text;
        int line = 0; // the script's, for a script's answer
    };
    // The program listens: its session can be saved from the menu.
    void listening();
    std::optional<Answer> answer(const QString& question, const QString& why,
                                 const QString& byDefault);

    bool headless() const { return !output.empty() || noDisplay; }
};

namespace {
// What the robots drew, written to ROBOT_OUTPUT.
void write(const TRobotWindow::Window& w);
// The session recorded, written to ROBOT_RECORD; false when it could not be
// (said).
bool writeRecord(const TRobotWindow::Window& w);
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
    const std::string scriptPath = qEnvironmentVariable("ROBOT_EVENTS").toStdString();
    w.scripted = !scriptPath.empty();
    if (w.scripted) w.script = readScript(scriptPath);
    w.record = qEnvironmentVariable("ROBOT_RECORD").toStdString();
    if (!w.record.empty()) checkRecord(w.record, scriptPath, w.output);
    w.clock = &clock;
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
    w.events = std::make_unique<ProgramEvents>(
        [&w](const QString& label, const std::function<void()>& handler) {
            w.form->startHandler(label);
            try {
                handler();
            } catch (...) {
                // A handler's error has no one else to catch it.
                const std::exception_ptr error = std::current_exception();
                if (!program().fail) throw;
                program().fail(error);
            }
            w.form->endHandler();
        });
    std::deque<SessionEvent> answers;
    for (const SessionEvent& event : w.script)
        if (event.kind == SessionEvent::Kind::answer) answers.push_back(event);
    w.events->giveAnswers(std::move(answers));
    // Every session is kept, for ROBOT_RECORD and for the menu's item.
    w.events->record();
    // Walking the timeline or writing the drawing holds the handlers.
    QObject::connect(&w.form->model(), &ProgramModel::heldChanged, w.events.get(),
                     [&w](bool held) { w.events->hold(held); });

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

void TRobotWindow::Window::listening() {
    form->pictureActions().offerSession([this] { return writeSession(events->recorded()); });
}

void TRobotWindow::onKey(const std::string& key, std::function<void()> handler) {
    requireProgramThread("onKey");
    const std::optional<QString> name = keyName(QString::fromStdString(key));
    if (!name) throw std::invalid_argument(programWords::noSuchKey(key).toStdString());
    if (*name == "Esc") throw std::invalid_argument(programWords::escapeKey().toStdString());
    m_window->events->onKey(*name, std::move(handler));
    m_window->listening();
}

void TRobotWindow::onClick(std::function<void(double x, double y)> handler) {
    requireProgramThread("onClick");
    m_window->events->onClick(std::move(handler));
    m_window->listening();
}

void TRobotWindow::onTimer(int milliseconds, std::function<void()> handler) {
    requireProgramThread("onTimer");
    if (milliseconds <= 0)
        throw std::invalid_argument(programWords::timerPeriod(milliseconds).toStdString());
    m_window->events->onTimer(milliseconds, std::move(handler));
    m_window->listening();
}

void TRobotWindow::stopTimer() {
    requireProgramThread("stopTimer");
    m_window->events->stopTimer();
}

std::optional<TRobotWindow::Window::Answer> TRobotWindow::Window::answer(const QString& question,
                                                                         const QString& why,
                                                                         const QString& byDefault) {
    if (std::optional<SessionEvent> given = events->takeAnswer())
        return Answer{given->text, given->line};
    if (headless()) {
        say(programWords::unansweredQuestion(question, byDefault));
        return std::nullopt;
    }
    // The drawing so far is there to see beside the question.
    if (!form->isVisible()) watch->show();
    QInputDialog dialog(form);
    dialog.setWindowTitle(QString::fromStdString(program().name));
    dialog.setLabelText(why.isEmpty() ? question : question + "\n\n" + why);
    dialog.setTextValue(byDefault);
    dialog.setInputMode(QInputDialog::TextInput);
    // Not modal: the window's close box, which Qt holds back from a window
    // under a modal dialog, still ends the program while it asks.
    QEventLoop asking;
    QObject::connect(&dialog, &QDialog::finished, &asking, &QEventLoop::quit);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    asking.exec();
    if (dialog.result() != QDialog::Accepted) return std::nullopt;
    return Answer{dialog.textValue()};
}

double TRobotWindow::askNumber(const std::string& question, double byDefault) {
    requireProgramThread("askNumber");
    Window& w = *m_window;
    const QString asked = QString::fromStdString(question);
    const QString shown = QString::fromStdString(FloatToStr(byDefault));
    QString why;
    for (;;) {
        const std::optional<Window::Answer> answer = w.answer(asked, why, shown);
        if (!answer) {
            w.events->recordAnswer(QString::fromStdString(shortestDecimal(byDefault)));
            return byDefault;
        }
        // With the user's separator or a point, as the manual fields read it.
        if (const std::optional<double> value = readDecimal(
                answer->text.trimmed().toStdString(), DefaultFormatSettings.DecimalSeparator)) {
            // Written with a point: a recording reads back in every locale.
            w.events->recordAnswer(QString::fromStdString(shortestDecimal(*value)));
            return *value;
        }
        why = programWords::notANumber(answer->text);
        if (answer->line > 0) say(programWords::answerNotANumber(answer->line, why));
    }
}

std::string TRobotWindow::askText(const std::string& question, const std::string& byDefault) {
    requireProgramThread("askText");
    Window& w = *m_window;
    const QString shown = QString::fromStdString(byDefault);
    const std::optional<Window::Answer> given =
        w.answer(QString::fromStdString(question), QString(), shown);
    const QString answer = given ? given->text : shown;
    w.events->recordAnswer(answer);
    return answer.toStdString();
}

void TRobotWindow::clear() {
    requireProgramThread("clear");
    TCanvas& c = m_window->form->image()->Canvas();
    const TBrush brush = c.Brush;
    c.Brush.Color = clWhite;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.FillRect(m_window->form->image()->surface().ClientRect());
    c.Brush = brush;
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
    if (w.noDisplay) {
        say(programWords::noDisplay());
        return 1;
    }
    // A script's session, on the program's clock: no time passes for real.
    if (w.scripted) {
        w.events->replay(std::exchange(w.script, {}));
        if (const auto& left = w.events->answersLeft(); !left.empty())
            say(programWords::answersLeft(left.size(), left.front().line));
    }
    if (!w.output.empty()) {
        const bool recorded = writeRecord(w);
        try {
            write(w);
        } catch (const std::exception& error) {
            say(QString::fromUtf8(error.what()));
            return 1;
        }
        return recorded ? 0 : 1;
    }
    w.form->explain();
    w.events->hold(w.form->model().held());
    w.events->listen(*w.form->image(), *w.clock);
    const int status = Application->Run();
    w.events->stopListening();
    return writeRecord(w) ? status : 1;
}

// What the robots drew, by the file's extension, as robot-render writes it:
// never a half-written file.
namespace {
// ROBOT_RECORD, once the session has ended: whole or not at all.
bool writeRecord(const TRobotWindow::Window& w) {
    if (w.record.empty()) return true;
    const std::string text = writeSession(w.events->recorded());
    BackgroundWrite write(
        *w.form, QString::fromUtf8("Zapisuje sa záznam udalostí…"), w.record, 0,
        [&](OutputFile& file, const std::atomic<bool>&, std::atomic<std::uint64_t>&) {
            file.write(text.data(), text.size());
        });
    const BackgroundWrite::Result result = write.run();
    if (result.status == BackgroundWrite::Result::Status::written) return true;
    say(programWords::recordNotWritten(BackgroundWrite::failureText(w.record, result)));
    return false;
}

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
