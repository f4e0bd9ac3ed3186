/*
 * Path helpers of two kinds: joined() and spelledOnce() work on the text, while isFolder(),
 * makeFolder() and fileIdOf() ask the file system. spelledOnce() needs the system only for the
 * current folder, so it takes paths that do not exist.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void makeFolder(const std::string& path) {
    // For "a/b" this makes "a" at the slash and "a/b" at the end; starting at 1 skips a leading
    // slash. Results are ignored, since mkdir() also fails on a folder already there: isFolder()
    // tells the outcome.
    for (std::size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/') ::mkdir(path.substr(0, at).c_str(), 0777);
}

std::string spelledOnce(const std::string& path) {
    std::string absolute = path;
    if (path.empty() || path[0] != '/') {
        char* cwd = ::getcwd(nullptr, 0);
        absolute = std::string(cwd ? cwd : "") + "/" + path;
        std::free(cwd);
    }
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= absolute.size()) {
        std::size_t end = absolute.find('/', at);
        if (end == std::string::npos) end = absolute.size();
        const std::string part = absolute.substr(at, end - at);
        if (part == "..") {
            // At the root ".." has nothing to take off: "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result.empty() ? "/" : result;
}

std::optional<FileId> fileIdOf(const std::string& path, bool regularOnly) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    if (regularOnly && !S_ISREG(st.st_mode)) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}
