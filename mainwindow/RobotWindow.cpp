/*
 * Gives a drawing program its application, form and drawing area, and at the end shows them or
 * writes the drawing to a file. The constructor settles from the environment which of these it
 * will be, and has to do so before the application is made. The result is kept in the Window
 * structure, which setPace() and Run() consult. Run() first tells the form that the program has
 * ended, then writes the file, reports a missing display or enters the event loop.
 */
#include "mainwindow/RobotWindow.h"

#include "mainwindow/unit1.h"
#include "pass/Growth.h"
#include "platform/DesktopStart.h"
#include "platform/Errors.h"
#include "platform/GifFile.h"
#include "platform/Image.h"
#include "platform/OutputFile.h"
#include "platform/PictureFile.h"
#include "platform/SvgLines.h"

#include <QFileInfo>
#include <QtGlobal>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {
// The largest side allowed, itself included. The exception's text in the constructor spells the
// number out, so the two change together.
constexpr int largestSide = 16384;

// A program's messages go to standard error, named by the program.
void say(const QString& text) {
    // The title comes from Application, so this can be called only once that exists.
    std::fprintf(stderr, "%s: %s\n", qPrintable(Application->Title()), qPrintable(text));
    std::fflush(stderr);
}

// Only the part after the last dot counts: "a.b.SVG" gives "svg", and a name without a dot gives
// an empty string.
std::string lowerExtension(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).suffix().toLower().toStdString();
}
} // namespace

struct TRobotWindow::Window {
    std::string output; // ROBOT_OUTPUT: a picture is written instead of a window
    // Stays false when ROBOT_OUTPUT is set, since writing a file needs no display.
    bool noDisplay = false;
    std::unique_ptr<TApplication> application;
    TForm1* form = nullptr;

    void write() const;
};

TRobotWindow::TRobotWindow(int& argc, char** argv, int width, int height)
    : TRobotWindow(argc, argv, width, height, PaceClock::system()) {}

TRobotWindow::TRobotWindow(int& argc, char** argv, int width, int height, PaceClock& clock)
    : m_window(std::make_unique<Window>()) {
    // Both checks come before the environment is changed or an application made, so a refused call
    // leaves those as they were.
    if (width < 1 || height < 1 || width > largestSide || height > largestSide)
        throw std::invalid_argument("TRobotWindow: the area is 1 to 16384 pixels each way, not " +
                                    std::to_string(width) + " x " + std::to_string(height));
    if (Application) throw std::logic_error("TRobotWindow: a program has one window");
    Window& w = *m_window;
    w.output = qEnvironmentVariable("ROBOT_OUTPUT").toStdString();
    // A platform already named in QT_QPA_PLATFORM counts as a display. The variable is set below,
    // before TApplication is made, because Qt reads it when its application is constructed.
    w.noDisplay =
        w.output.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !displayNamed();
    // Without a window the robots draw all the same, on an area nobody sees.
    if (!w.output.empty() || w.noDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");
    // "/home/okno.bin" gives "okno"; without any arguments the name is "robot".
    const QString program =
        QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "robot")).completeBaseName();
    dropSessionNotes();
    requireDesktop(program.toStdString() +
                   ": the window needs a desktop, and no display could be opened; "
                   "ROBOT_OUTPUT=FILE writes the picture without one");
    w.application = std::make_unique<TApplication>(
        argc, argv, [](const QString&, const QString& text) { say(text); });
    dropSessionNotes();
    Application->Initialize();
    Services services;
    // Only the clock's address is handed on, so a caller's clock has to outlive the form's use of
    // it.
    services.paceClock = &clock;
    Application->CreateForm(w.form, nullptr, std::move(services),
                            TForm1::ProgramArea{width, height, Application->Title()});
    w.form->startProgram();
}

TRobotWindow::~TRobotWindow() = default;

void TRobotWindow::setPace(Pace pace) {
    // With no window to watch, a pace would only make the drawing slower.
    if (!m_window->output.empty() || m_window->noDisplay) return;
    m_window->form->setProgramPace(int(pace), pixelsPerSecond(pace));
}

void TRobotWindow::showRobot(bool shown) {
    m_window->form->setShowRobot(shown);
}

TForm* TRobotWindow::form() const {
    return m_window->form;
}

TImage* TRobotWindow::image() const {
    return m_window->form->Image1;
}

int TRobotWindow::Run() {
    Window& w = *m_window;
    // Called in all modes, before the picture is written, and its answer is used only when there
    // is a window.
    const bool open = w.form->programEnded();
    if (!w.output.empty()) {
        try {
            w.write();
        } catch (const std::exception& error) {
            say(QString::fromUtf8(error.what()));
            return 1;
        }
        return 0;
    }
    if (w.noDisplay) {
        say("the window needs a desktop, and no display could be opened; ROBOT_OUTPUT=FILE "
            "writes the picture without one");
        return 1;
    }
    if (!open) return 0; // closed while it drew
    return Application->Run();
}

// What the robots drew, by the file's extension, as robot-render writes it:
// never a half-written file.
void TRobotWindow::Window::write() const {
    const std::string extension = lowerExtension(output);
    DrawingModel& model = form->model();
    TImage& image = *form->Image1;
    const QImage picture = image.picture();
    OutputFile file(output);
    if (!file.create()) throw Exception("Cannot write " + output + ": " + file.errorText());
    try {
        if (extension == "svg") {
            // Lines are written only if the model has the whole picture as lines; otherwise the
            // SVG holds the picture itself.
            if (model.linesAreWhole())
                writeSvg(model.lines(), picture.width(), picture.height(), file);
            else
                writeSvgPicture(picture, file);
        } else if (extension == "gif") {
            GifWriter gif(file, picture.width(), picture.height());
            if (std::optional<Growth> growth = model.growth(Growth::defaultSeconds)) {
                // The picture is read after next() has been given the surface, so the two steps
                // must keep this order.
                while (const auto frame = growth->next(image.surface()))
                    gif.addFrame(image.picture(), frame->part(), frame->delay);
            } else {
                // With no growth to show, the animation is a single frame of the whole picture.
                gif.addFrame(picture, picture.rect(), Growth::lastDelay);
            }
            gif.finish();
        } else {
            // Any other extension, or none, gets PNG data.
            writePng(picture, file);
        }
    } catch (const std::runtime_error& error) {
        // Errors of the format writers get the file's name here; create() and commit() are outside
        // the try, so their messages are not prefixed twice. A throw also skips commit().
        throw Exception("Cannot write " + output + ": " + error.what());
    }
    if (!file.commit()) throw Exception("Cannot write " + output + ": " + file.errorText());
}
