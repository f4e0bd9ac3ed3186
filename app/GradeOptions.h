#pragma once

#include "platform/Arguments.h"

#include <optional>
#include <string>
#include <vector>

// robot-grade's command line.
struct GradeOptions {
    std::string reference;             // a .cpp program or a .png picture
    std::vector<std::string> programs; // files and folders, as given
    std::string events;                // ROBOT_EVENTS for every program
    bool exact = false;
    double seconds = 10;
    unsigned long long memoryMiB = 1024, outputMiB = 64;
    unsigned jobs = 0; // 0: one a core
    std::string report = "hodnotenie.html";
};

extern const char* const gradeUsage;
Parsed<GradeOptions> parseGradeArguments(const std::vector<std::string>& arguments);
