#pragma once

#include <QTemporaryDir>

#include <fstream>
#include <string>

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
