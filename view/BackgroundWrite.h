#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class OutputFile;
class QProgressDialog;
class QWidget;

// One output file written on a thread of its own while the interface thread
// goes on serving the window: opening, writing and the final flush never
// wait there. After half a second a progress window with "Zrušiť" shows;
// it, Escape and stop() end the write, and then no file is left. Until the
// write has ended every other input to the program is swallowed, so that
// nothing starts a second write or changes what is being written.
class BackgroundWrite : public QObject {
public:
    // Writes into the file, created and committed around it, adding the
    // bytes written to written; it may throw to fail the write. A write
    // that looks at stop and finds it set throws or returns at once.
    using Produce = std::function<void(OutputFile& file, const std::atomic<bool>& stop,
                                       std::atomic<std::uint64_t>& written)>;

    // expectedBytes 0: the progress window shows a busy bar.
    BackgroundWrite(QWidget& window, QString label, std::string path, std::uint64_t expectedBytes,
                    Produce produce);
    ~BackgroundWrite() override;

    struct Result {
        enum class Status { written, stopped, failed } status = Status::failed;
        std::string error; // the reason, when failed
        // When the file failed (not what was written into it): what it says.
        bool byFile = false;
        int why = 0; // an OutputFile::Reason
        std::string system;
        bool overCommandFile = false; // refused by refuseCommandFile
    };
    // Why a write failed, for the window's box: in Slovak where the words
    // are ours, beside the system's reason; whatever the produce threw as
    // it stands. Over the command file, overWhat says what would have
    // replaced it.
    static QString failureText(const std::string& path, const Result& result,
                               const QString& overWhat = {});
    // Runs the write to its end, serving the window meanwhile; the progress
    // window is gone when this returns.
    Result run();
    void stop() { m_stop = true; }

    // For a produce: fails the write, as over the command file, when path
    // leads to it, whatever name does (a link, another hard link), so that
    // a write never replaces the file the window draws.
    static void refuseCommandFile(const std::string& path, const std::string& commandFile);

private:
    QWidget& m_window;
    QString m_label;
    std::string m_path;
    std::uint64_t m_expected;
    Produce m_produce;
    std::atomic<bool> m_stop{false};
    QPointer<QProgressDialog> m_progress;
};
