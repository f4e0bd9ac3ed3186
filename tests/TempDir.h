#pragma once

#include <QTemporaryDir>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

// A file's bytes, whole.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

#ifdef EXAMPLES_DIR
// The bytes of one of the project's example command files.
inline std::string example(const std::string& name) {
    std::string path = EXAMPLES_DIR;
    path.append(1, '/').append(name);
    return readFile(path);
}
#endif

// The bytes this process has read from files and pipes so far.
inline std::uint64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// A folder of its own for each test's files, removed afterwards.
class TempDir {
public:
    std::string path(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string p = path(name);
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

private:
    QTemporaryDir m_dir;
};
