#pragma once

#include "pass/PassFields.h"
#include "replay/Replay.h"
#include "turtle/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TSurface;
class WorkerPool;

// The robot's start and the values a drawing replay draws with.
struct DrawingValues {
    RobotPose start;
    double step = 0, left = 0, right = 0;
};

// What a pass found, for callers that report it.
struct PassResult {
    bool calibrated = false;
    double angle = 0;    // the calibrated angle
    double distance = 0; // how far the best candidate ended from the target
    // The manual fields whose text did not convert, so nothing was drawn.
    std::vector<PassField> invalid;
    // Where the pass's robot started and ended, and its headings.
    RobotPose start, end;
    // The values the drawing replay used (none when nothing was drawn).
    double step = 0, left = 0, right = 0;
    // What the drawing replayed: its steps (none when nothing was drawn),
    // and whether it skipped lower-case commands.
    ReplayCount drawn;
    // The command file as the drawing replay read it, for whatever reads
    // it again to show the same drawing (taken as it opens the file, so
    // beforeDrawing sees it); none when it changed meanwhile or is no
    // regular file.
    FileStamp stamp;

    DrawingValues values() const { return {start, step, left, right}; }
};

// Thrown by a pass's control to stop it; out of the pass as it is.
struct PassCancelled {};

// What a pass is handed besides its fields, its surface and its file.
struct PassContext {
    // Watches every reading of the pass and may stop it; when it is paced
    // it is told of every step of the drawing replay (not of the
    // calibration's).
    PassControl* control = nullptr;
    // The calibration's workers; the shared pool when none.
    WorkerPool* workers = nullptr;
    // In automatic mode a command file that can be read only once (a pipe,
    // a device) is kept in a temporary file of at most this many bytes.
    static constexpr std::int64_t defaultSpoolLimit = std::int64_t(1) << 30;
    std::int64_t spoolLimit = defaultSpoolLimit;
    // Called once the area holds nothing but what the drawing replay will
    // add (after the calibration's wipe), with the start and the values it
    // draws with in the result.
    std::function<void(const PassResult& drawing)> beforeDrawing;
    // The drawing replay stops after this many letters F, L and R; the
    // calibration still reads the whole file.
    std::uint64_t upto = allLetters;
    // A paced drawing draws its first so many letters at once.
    std::uint64_t pacedFrom = 0;
    // Drawn again with the values of a drawing cut short: the fields are
    // neither read nor written, and nothing is calibrated.
    std::optional<DrawingValues> again;
};

// One click on "kresli": clears the image, replays the command file with a
// robot from the start fields, with the manual values or the calibrated
// angle, and closes the file and releases the robot on every path.
// A manual value is read with a point, or with the decimal separator the
// window writes (the user's), which is the same position in the grammar.
// A stop asked by the context's control comes out of here as what it threw.
PassResult drawingPass(PassFields& fields, TSurface& image, const std::string& fileName,
                       const PassContext& context = {});
