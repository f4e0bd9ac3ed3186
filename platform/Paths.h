#pragma once

#include <compare>
#include <optional>
#include <string>
#include <sys/types.h>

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

// What follows the last dot of the file's own name, in lower case ("gif"
// for "a.GIF" and for ".gif"); empty without a dot.
inline std::string extensionOf(const std::string& path) {
    const std::string name = nameOf(path);
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos) return {};
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return extension;
}

// The name in the folder ("name" itself for an empty folder).
std::string joined(const std::string& folder, const std::string& name);

bool isFolder(const std::string& path);

// mkdir -p over the path's bytes.
void makeFolder(const std::string& path);

// The same path however it is spelt: absolute, without "." or empty parts,
// ".." taken off by name.
std::string spelledOnce(const std::string& path);

// Which file a path leads to, links followed: two names of one file (a
// link, a hard link) have one id.
struct FileId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FileId&) const = default;
};
// nullopt where nothing is, or, with regularOnly, no regular file.
std::optional<FileId> fileIdOf(const std::string& path, bool regularOnly);
