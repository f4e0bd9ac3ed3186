#pragma once

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>

// A file's bytes, whole.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
