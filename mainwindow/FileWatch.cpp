#include "mainwindow/FileWatch.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

FileWatch::FileWatch(QObject* parent) : QObject(parent) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(300);
    connect(&m_settle, &QTimer::timeout, this, &FileWatch::settle);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::check);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::check);
}

FileWatch::Signature FileWatch::read() const {
    struct stat st {};
    if (m_path.isEmpty() || ::stat(QFile::encodeName(m_path).constData(), &st) != 0) return {};
    return {true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            quint64(st.st_ino)};
}

void FileWatch::watchPaths() {
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty()) m_watcher.removePaths(m_watcher.directories());
    if (!m_enabled || m_path.isEmpty()) return;
    const QFileInfo file(m_path);
    if (file.absoluteDir().exists()) m_watcher.addPath(file.absolutePath());
    if (file.exists()) m_watcher.addPath(m_path);
}

void FileWatch::setPath(const QString& path) {
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute == m_path) return;
    m_path = absolute;
    m_settle.stop();
    m_seen = read();
    watchPaths();
}

void FileWatch::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    m_settle.stop();
    m_seen = read();
    watchPaths();
}

void FileWatch::check() {
    if (!m_enabled) return;
    // A file written anew is a new file to the system's watch.
    if (!m_path.isEmpty() && QFileInfo::exists(m_path) && !m_watcher.files().contains(m_path))
        m_watcher.addPath(m_path);
    const Signature now = read();
    if (now == m_seen) return;
    m_seen = now;
    // Each change starts the settle time again; a removed file waits for its
    // new contents.
    if (now.exists)
        m_settle.start();
    else
        m_settle.stop();
}

void FileWatch::settle() {
    m_settle.stop();
    if (!m_enabled) return;
    const Signature now = read();
    if (!now.exists) return;
    if (now != m_seen) {
        m_seen = now;
        m_settle.start();
        return;
    }
    emit changed();
}
