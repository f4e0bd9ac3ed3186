#pragma once

#include "platform/Arguments.h"
#include "platform/Design.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// robot-render's command line. The fields keep the texts given, as the
// window's fields would hold them.
struct RenderOptions {
    std::vector<std::string> files;
    std::optional<std::string> out;
    bool manual = false;
    std::string step = "0.1", left = "1", right = "1";
    std::string x = "x", y = "y", heading = "uhol"; // as the window starts
    int width = design::areaWidth, height = design::areaHeight;
    std::string format; // empty: by the output's name
    // An animated GIF of the drawing growing over so many seconds.
    std::optional<double> animate;
    // Only the first so many letters F, L and R are drawn.
    std::optional<std::uint64_t> upto;
};

extern const char* const renderUsage;
// The options, or the exit: help, version, or an error message (without
// the program's name) with status 2.
Parsed<RenderOptions> parseRenderArguments(const std::vector<std::string>& arguments);
