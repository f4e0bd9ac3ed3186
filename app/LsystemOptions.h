#pragma once

#include "lsystem/LSystem.h"
#include "platform/Arguments.h"

#include <optional>
#include <string>
#include <vector>

// robot-lsystem's command line.
struct LsystemOptions {
    lsystem::Description system;
    bool calibrate = true, quiet = false;
    std::optional<std::string> out; // none: standard output
};

extern const char* const lsystemUsage;
// The options, or the exit: help, version, preset list, or an error
// message (without the program's name) with status 2.
Parsed<LsystemOptions> parseLsystemArguments(const std::vector<std::string>& arguments);
