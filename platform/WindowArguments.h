#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line of the window program: at most one command file, --help,
// --version, and Qt's own options, which are recognised and left without
// effect (with the value they take, as -style NAME or -style=NAME).
struct WindowArguments {
    enum class Action { Run, Help, Version, Bad };
    Action action = Action::Run;
    std::optional<std::string> file; // as given: relative to the starting folder
    std::string error;               // for Bad
};

WindowArguments parseWindowArguments(const std::vector<std::string>& arguments);
