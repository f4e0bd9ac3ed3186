#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Watches one command file. When it has been written and then left as it is
// for the settle time (300 ms), changed() is emitted once. A file that is
// removed and written again, as editors and robot-lsystem -o save, is still
// followed: its folder is watched too. So is whatever the name leads to,
// wherever a link points it now, and a folder removed and made again is
// found again from the nearest folder that is left. A name that is no file
// (a folder, a device) is one state: what happens inside a folder is no
// change of it.
class FileWatch : public QObject {
    Q_OBJECT
public:
    explicit FileWatch(QObject* parent = nullptr);

    void setPath(const QString& path); // made absolute; empty watches nothing
    QString path() const { return m_path; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Looks at the file now, as a notice from the system does; tests call
    // it, and settle() for the end of the settle time, so that no test waits
    // for a clock.
    void check();
    void settle();
    bool settling() const { return m_settle.isActive(); }

signals:
    void changed();

private:
    struct Signature {
        bool exists = false;
        unsigned kind = 0; // the file's type
        qint64 size = 0, modified = 0, changed = 0;
        quint64 device = 0, inode = 0;
        bool operator==(const Signature&) const = default;
    };
    Signature read() const;
    QStringList wantedPaths() const;
    void watchPaths();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_path;
    QStringList m_keys; // what is watched: each path with its inode
    Signature m_seen;
    bool m_enabled = false;
};
