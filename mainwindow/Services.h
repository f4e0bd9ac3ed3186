#pragma once

#include "mainwindow/PaceClock.h"
#include "pass/DrawingPass.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <optional>

class QPrinter;
class WorkerPool;
class QWidget;

// What a window with a drawing area asks of the world around it: the names
// a picture and an animation (with its seconds) are saved under, given the
// proposed path; the printer; the boxes; the time. The real ones by default;
// a test hands in its own, and a window keeps what it was given.
struct PictureServices {
    PictureChooser choosePicture = choosePictureFile;
    AnimationChooser chooseAnimation = chooseAnimationFile;
    std::function<bool(QPrinter& printer, QWidget* parent)> choosePrinter = defaultPrinterChoice;

    // The boxes: an error (OK goes on, Cancel ends the program), a message,
    // a warning of an action that failed.
    ErrorBox errorBox = showErrorBox;
    MessageSink message = showInformationBox;
    MessageSink warning = showWarningBox;

    // The paced drawing's clock; it outlives the window.
    PaceClock* paceClock = &PaceClock::system();
    // Called on the writing thread after each block the rules dialog
    // wrote, with the bytes written so far, and after each frame of an
    // animation, with the frames.
    std::function<void(std::uint64_t bytes)> writeGate;

    // The modal message box titled with the application's title (the
    // platform's ShowMessage), and its warning twin.
    void showMessage(const QString& text) const { message(boxTitle(), text); }
    void showWarning(const QString& text) const { warning(boxTitle(), text); }

    static bool defaultPrinterChoice(QPrinter& printer, QWidget* parent);
};

// What the file window and its dialogs ask besides: "nacitaj subor"'s file,
// given the folder it opens in, and the name a command file is saved under;
// a stop of a pass; the processor's cores.
struct Services : PictureServices {
    TOpenDialog::Chooser chooseFile = TOpenDialog::askForExistingFile;
    CommandFileChooser chooseCommandFile = ::chooseCommandFile;

    // Asked at every buffer and wait of a pass with the number of the
    // reading (from 1: in automatic mode the calibration's, then the
    // drawing's), the bytes read in it and the milliseconds since the
    // click: true stops the pass as Escape does.
    std::function<bool(int replay, std::uint64_t bytes, qint64 ms)> stopPass;

    // The calibration's workers, which outlive the window; none: a pool of
    // the window's own, a core each (at most 31).
    WorkerPool* workers = nullptr;
    // In automatic mode a command file that can be read only once (a pipe,
    // a device) is kept in a temporary file of at most this many bytes.
    std::int64_t spoolLimit = PassContext::defaultSpoolLimit;
};
