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
    Signature s;
    s.exists = true;
    s.kind = unsigned(st.st_mode & S_IFMT);
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    if (S_ISREG(st.st_mode)) {
        s.size = qint64(st.st_size);
        s.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    }
    return s;
}

namespace {
// The folder itself, or the nearest one above it that is there.
QString nearestFolder(QString folder) {
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder) break;
        folder = up;
    }
    return folder;
}
} // namespace

// The name and its folder, and every file a link on the way leads to, with
// its folder.
QStringList FileWatch::wantedPaths() const {
    QStringList paths;
    QString name = m_path;
    for (int hop = 0; hop < 40 && !name.isEmpty(); ++hop) {
        const QFileInfo file(name);
        paths << nearestFolder(file.absolutePath());
        if (file.exists()) paths << file.absoluteFilePath();
        if (!file.isSymLink()) break;
        name = file.symLinkTarget();
    }
    paths.removeDuplicates();
    return paths;
}

void FileWatch::watchPaths() {
    QStringList wanted;
    if (m_enabled && !m_path.isEmpty()) wanted = wantedPaths();
    // The system watches a file by its inode: a path that now leads to
    // another file is watched anew.
    QStringList keys;
    for (const QString& path : wanted) {
        struct stat st {};
        const bool known = ::stat(QFile::encodeName(path).constData(), &st) == 0;
        keys << path + '\n' + QString::number(known ? quint64(st.st_ino) : 0);
    }
    QStringList watched = m_watcher.files() + m_watcher.directories();
    if (keys == m_keys && watched.size() == wanted.size()) return;
    m_keys = keys;
    if (!watched.isEmpty()) m_watcher.removePaths(watched);
    if (!wanted.isEmpty()) m_watcher.addPaths(wanted);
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
    // A file written anew is a new file to the system's watch, a link
    // pointed elsewhere leads to other folders, a folder made again is a
    // new folder.
    watchPaths();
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
