#pragma once

#include <string>

// A name as the window's notes and boxes show it: isolated from the words
// around it (U+2068 ... U+2069).
inline std::string isolated(const std::string& name) {
    return "\u2068" + name + "\u2069";
}
