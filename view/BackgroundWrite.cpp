#include "view/BackgroundWrite.h"

#include "platform/OutputFile.h"
#include "platform/Paths.h"
#include "platform/ShownName.h"
#include "view/InputGate.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <thread>

BackgroundWrite::BackgroundWrite(QWidget& window, QString label, std::string path,
                                 std::uint64_t expectedBytes, Produce produce)
    : m_window(window), m_label(std::move(label)), m_path(std::move(path)),
      m_expected(expectedBytes), m_produce(std::move(produce)) {}

BackgroundWrite::~BackgroundWrite() {
    delete m_progress.data();
}

namespace {
struct OverCommandFile : std::runtime_error {
    OverCommandFile() : std::runtime_error("the command file") {}
};
} // namespace

void BackgroundWrite::refuseCommandFile(const std::string& path, const std::string& commandFile) {
    if (commandFile.empty()) return;
    if (const auto id = fileIdOf(path, true); id && id == fileIdOf(commandFile, false))
        throw OverCommandFile();
}

namespace {
// A box has room for a long path: only a very long one loses its middle.
constexpr int longestInBox = 200;
} // namespace

QString BackgroundWrite::failureText(const std::string& path, const Result& result,
                                     const QString& overWhat) {
    if (result.overCommandFile)
        return QString("Súbor „%1“ je súbor s príkazmi, ")
                   .arg(shownName(QString::fromStdString(path), longestInBox)) +
               overWhat;
    if (!result.byFile) return QString::fromStdString(result.error);
    QString reason = QString::fromStdString(result.system);
    switch (OutputFile::Reason(result.why)) {
    case OutputFile::Reason::nobodyReads:
        reason = "rúru nikto nečíta (" + reason + ")";
        break;
    case OutputFile::Reason::folderTakesNoFile:
        reason = "jeho priečinok neprijme nový súbor, a tak by starý súbor nezostal celý, kým "
                 "nie je nový hotový (" +
                 reason + ")";
        break;
    case OutputFile::Reason::system:
        break;
    }
    return QString("Do súboru „%1“ sa nedá zapisovať: %2.")
        .arg(shownName(QString::fromStdString(path), longestInBox), reason);
}

BackgroundWrite::Result BackgroundWrite::run() {
    std::atomic<std::uint64_t> written{0};
    Result result;
    m_progress = new QProgressDialog(m_label, "Zrušiť", 0, m_expected ? 1000 : 0, &m_window);
    m_progress->setWindowTitle(m_window.windowTitle());
    // Not modal to Qt, so that the window's close box still reaches it and
    // stops the write; the gate keeps every other input from the window.
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setMinimumDuration(500);
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    connect(m_progress.data(), &QProgressDialog::canceled, this, [this] { m_stop = true; });
    std::optional<InputGate> gate(std::in_place, [this] { m_stop = true; });
    gate->open(m_progress.data());

    QEventLoop loop;
    std::thread writer([&] {
        OutputFile file(m_path, &m_stop);
        std::string thrown;
        bool created = file.create();
        if (created) {
            try {
                m_produce(file, m_stop, written);
            } catch (const OverCommandFile& error) {
                thrown = error.what();
                result.overCommandFile = true;
            } catch (const std::exception& error) {
                thrown = error.what();
            } catch (...) {
                thrown = "the write failed";
            }
        }
        using Status = Result::Status;
        if (m_stop.load() || file.stopped()) {
            file.discard();
            result.status = Status::stopped;
        } else if (!created || file.failed()) {
            result.error = file.errorText();
            result.byFile = true;
            result.why = int(file.reason());
            result.system = file.systemText();
            file.discard();
        } else if (!thrown.empty()) {
            result.error = thrown;
            file.discard();
        } else if (!file.commit()) {
            result.status = file.stopped() ? Status::stopped : Status::failed;
            result.error = file.errorText();
            result.byFile = true;
            result.why = int(file.reason());
            result.system = file.systemText();
        } else {
            result.status = Status::written;
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!m_progress || !m_expected) return; // a busy bar has no value
        const int value = int(std::min<std::uint64_t>(999, written.load() * 1000 / m_expected));
        // The minimum would start the dialog's wait for showing itself again.
        if (value > m_progress->value() && value > 0) m_progress->setValue(value);
    });
    poll.start(50);
    loop.exec();
    // The thread has nothing left to do but end.
    writer.join();
    poll.stop();
    gate.reset();
    // Gone before whatever reports the result shows.
    delete m_progress.data();
    return result;
}
