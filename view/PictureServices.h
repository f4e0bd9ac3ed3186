#pragma once

#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "view/PaceClock.h"

#include <cstdint>
#include <functional>

class QPrinter;
class QWidget;

// What a window with a drawing area asks of the world around it: the names
// a picture and an animation (with its seconds) are saved under, given the
// proposed path; the printer; the boxes; the time. The real ones by default;
// a test hands in its own, and a window keeps what it was given.
struct PictureServices {
    PictureChooser choosePicture = choosePictureFile;
    AnimationChooser chooseAnimation = chooseAnimationFile;
    CommandFileChooser chooseSession = chooseSessionFile;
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
