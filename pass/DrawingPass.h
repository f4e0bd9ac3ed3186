#pragma once

#include "pass/PassFields.h"
#include "replay/Replay.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TSurface;

// What a pass found, for callers that report it.
struct PassResult {
    bool calibrated = false;
    double angle = 0;    // the calibrated angle
    double distance = 0; // how far the best candidate ended from the target
    // The manual fields whose text did not convert, so nothing was drawn.
    std::vector<PassField> invalid;
    // Where the pass's robot ended, and its heading.
    double endX = 0, endY = 0, endHeading = 0;
};

// One click on "kresli": clears the image, replays the command file with a
// robot from the start fields, with the manual values or the calibrated
// angle, and closes the file and releases the robot on every path.
// A manual value is read with a point, or with the decimal separator the
// window writes (the user's), which is the same position in the grammar.
// beforeDrawing, when given, is called once the area holds nothing but what
// the drawing replay will add (after the calibration's wipe).
// control, when given, watches every reading of the pass and may stop it;
// when it is paced it is told of every step of the drawing replay (not of
// the calibration's).
PassResult drawingPass(PassFields& fields, TSurface& image, const std::string& fileName,
                       const std::function<void()>& beforeDrawing = {},
                       PassControl* control = nullptr);

// In automatic mode a command file that can be read only once (a pipe, a
// device) is kept in a temporary file of at most this many bytes (1 GiB);
// tests make it smaller.
void setSpoolLimit(std::int64_t bytes);
