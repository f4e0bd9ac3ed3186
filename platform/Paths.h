#pragma once

#include <string>

// Paths as the bytes the system gave: a name need not be UTF-8.

// The folder a path names its file in: "." for a bare name, "/" at the root.
inline std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file's own name, after the last slash.
inline std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
