#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a student's program may take: its own is code nobody here controls.
struct ProcessLimits {
    double seconds = 10;                                // of the wall's time
    std::uint64_t memoryBytes = std::uint64_t(1) << 30; // of address space
    std::uint64_t fileBytes = std::uint64_t(64) << 20;  // the largest file it writes
};

// How a process ended.
struct ProcessEnd {
    int status = 0; // the exit status, when it exited
    int signal = 0; // the signal that ended it, else 0
    bool timedOut = false;
    std::string err; // its standard error, at most errorBytes of its end
    static constexpr std::size_t errorBytes = 64 * 1024;
};

// Runs a program in `folder` with its standard input closed, its output
// thrown away and its standard error kept, in a process group of its own
// that is ended whole when the program ends or passes a limit, with these
// variables as its environment.
ProcessEnd runLimited(const std::vector<std::string>& command, const std::string& folder,
                      const std::vector<std::string>& environment, const ProcessLimits& limits);

// What a program leaves running when it ends becomes this process's child,
// so that runLimited can end it and see it gone.
void adoptWhatProgramsLeave();

// SIGINT, SIGTERM and SIGHUP end every process group runLimited has
// running before they end this process: a teacher's Ctrl+C leaves no
// student's endless loop behind.
void endRunningOnSignals();

// The program's path: as given when it has a slash, else found on PATH.
std::string findProgram(const std::string& name);
