#pragma once

#include "pass/DrawingPass.h"
#include "platform/Dialogs.h"
#include "view/PictureServices.h"

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <optional>

class QPrinter;
class WorkerPool;
class QWidget;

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
