// A long pass serves the window, shows its progress and can be stopped at any
// moment, leaving the window as a user expects.
#include "FormFixture.h"

#include "mainwindow/PassWatch.h"
#include "pass/DrawingPass.h"
#include "replay/WorkerPool.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressDialog>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

// Three rosette petals, several buffers long, closing at 0.06.
const std::string figure = repeat(repeat("FFL", 6000) + repeat("L", 2000), 9);
const std::vector<std::string> startTexts = {"x", "y", "1", "1", "uhol"};

// The descriptors of this process open on a file.
int descriptorsOn(const std::string& path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) return 0;
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d)) {
            struct stat st {};
            const std::string fd = std::string("/proc/self/fd/") + e->d_name;
            if (e->d_name[0] != '.' && ::stat(fd.c_str(), &st) == 0 && st.st_ino == target.st_ino &&
                st.st_dev == target.st_dev)
                ++n;
        }
        closedir(d);
    }
    return n;
}

// A writer that feeds the FIFO a part at a time, with a pause after each.
std::thread feedSlowly(const std::string& fifo, const std::string& bytes, std::size_t part,
                       int pauseMs) {
    return std::thread([=] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        for (std::size_t at = 0; at < bytes.size(); at += part) {
            const std::string piece = bytes.substr(at, part);
            if (::write(fd, piece.data(), piece.size()) < 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
        ::close(fd);
    });
}

QProgressDialog* progressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) return p;
    return nullptr;
}

class LongPass : public FormWorkersTest {
protected:
    // Stops the pass at the first buffer of this replay that holds more
    // than `after` bytes of it.
    void stopAt(int replay, std::uint64_t after) {
        services().stopPass = [=](int r, std::uint64_t bytes, qint64) {
            return r == replay && bytes > after;
        };
    }
    // The picture a whole pass draws, from robot-render (a second window
    // would draw on the first one's area).
    QImage wholePass(const std::string& bytes, bool manualMode, const QString& angle = "0.06") {
        const std::string file = dir.write("whole.txt", bytes), png = dir.path("whole.png");
        QStringList args{QString::fromStdString(file), "-o", QString::fromStdString(png)};
        if (manualMode) args = QStringList{"--manual", "0.1", angle, angle} + args;
        QProcess p;
        p.start(ROBOT_RENDER, args);
        p.waitForFinished(120000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(LongPass, StoppedDuringTheCalibrationLeavesFieldsAndAreaAsTheyWere) {
    useFile(figure);
    // At the first buffer, part-way, at the last buffer of its one reading.
    for (std::uint64_t after : {0, 64 * 1024, 128 * 1024}) {
        SCOPED_TRACE(after);
        stopAt(1, after);
        click();
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(fieldTexts(), startTexts);
        EXPECT_TRUE(inkedPixels(picture()).empty());
        EXPECT_EQ(descriptorsOn(FILENAME), 0);
        // Every worker had stopped before the click ended.
        EXPECT_FALSE(workers.busy());
    }
    // The next pass is whole.
    services().stopPass = {};
    click();
    EXPECT_EQ(fieldTexts(),
              (std::vector<std::string>{"524", "330", local("0.06"), local("0.06"), "0"}));
    EXPECT_EQ(picture(), wholePass(figure, false));
}

TEST_F(LongPass, StoppedDuringTheDrawingKeepsWhatWasDrawn) {
    // The first buffer of the file, drawn whole, is what a stop at the
    // second buffer leaves: the petals and part of the line after them.
    const std::string petalsAndLine =
        repeat(repeat("FFL", 6000) + repeat("L", 2000), 3) + repeat("L", 1500) + repeat("F", 20000);
    const std::string firstBuffer = petalsAndLine.substr(0, 64 * 1024);
    for (bool manualMode : {false, true}) {
        SCOPED_TRACE(manualMode);
        useFile(petalsAndLine);
        if (manualMode) manual("0.1", "0.06", "0.06");
        stopAt(manualMode ? 1 : 2, 64 * 1024);
        click();
        EXPECT_TRUE(errors.empty());
        // The calibration had ended: its angle is in the fields.
        const QString angle = QString::fromStdString(pointed(fieldTexts()[2]));
        EXPECT_EQ(angle, manualMode ? "0.06" : "0.078");
        const QImage partial = picture().copy();
        EXPECT_FALSE(inkedPixels(partial).empty());
        EXPECT_EQ(partial, wholePass(firstBuffer, true, angle));
        EXPECT_NE(partial, wholePass(petalsAndLine, true, angle));
        EXPECT_EQ(descriptorsOn(FILENAME), 0);
        form->CheckBox1->setChecked(false);
    }
}

TEST_F(LongPass, InputDuringAPassIsSwallowedNotQueued) {
    useFile(figure);
    form->show();
    bool posted = false;
    services().stopPass = [&](int replay, std::uint64_t, qint64) {
        if (replay == 1 && !posted) {
            posted = true;
            // A click on "zavriet" and a key in a field, as a user might.
            const QPointF centre(form->zavriet->rect().center());
            QApplication::postEvent(form->zavriet,
                                    new QMouseEvent(QEvent::MouseButtonPress, centre, centre,
                                                    Qt::LeftButton, Qt::LeftButton, {}));
            QApplication::postEvent(form->zavriet,
                                    new QMouseEvent(QEvent::MouseButtonRelease, centre, centre,
                                                    Qt::LeftButton, Qt::NoButton, {}));
            QApplication::postEvent(form->uhol,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}, "a"));
            // The window is served here, during the pass, as it is between buffers.
            QApplication::processEvents();
        }
        return false;
    };
    click();
    QApplication::processEvents();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(form->isVisible()); // "zavriet" did not act, during or after
    EXPECT_EQ(fieldTexts(),
              (std::vector<std::string>{"524", "330", local("0.06"), local("0.06"), "0"}));
    EXPECT_TRUE(errors.empty());
}

// The Escape reaches the window at a point of the calibration the test
// chooses, through the same filter as a key a person presses.
TEST_F(LongPass, EscapeStopsIt) {
    useFile(figure);
    bool sent = false;
    services().stopPass = [&](int replay, std::uint64_t, qint64) {
        if (replay == 1 && !sent) {
            sent = true;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {});
            QApplication::sendEvent(form->kresli, &escape);
        }
        return false;
    };
    click();
    EXPECT_TRUE(sent);
    EXPECT_EQ(fieldTexts(), startTexts);
    EXPECT_TRUE(inkedPixels(picture()).empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(LongPass, TheCloseBoxStopsThePassThenCloses) {
    useFile(figure);
    form->show();
    bool asked = false;
    services().stopPass = [&](int replay, std::uint64_t, qint64) {
        if (replay == 1 && !asked) {
            asked = true;
            // The close box, served here, during the pass.
            QMetaObject::invokeMethod(form.get(), &QWidget::close, Qt::QueuedConnection);
            QApplication::processEvents();
        }
        return false;
    };
    click();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(form->isVisible()); // not half-closed while the click ends
    EXPECT_EQ(fieldTexts(), startTexts);
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(errors.empty());
}

// A FIFO with no writer: the pass waits, the window is served, a progress
// window with a busy bar appears after half a second, and a stop ends it.
TEST_F(LongPass, WaitingForAWriterCanBeStopped) {
    const std::string fifo = dir.path("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FILENAME = fifo;
    manual("0.1", "0.06", "0.06");
    QString label, button;
    int maximum = -1;
    services().stopPass = [&](int, std::uint64_t, qint64 ms) {
        if (QProgressDialog* p = progressWindow()) {
            label = p->labelText();
            maximum = p->maximum();
            if (auto* b = p->findChild<QPushButton*>()) button = b->text();
        }
        return ms > 900;
    };
    const auto started = std::chrono::steady_clock::now();
    click();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(label, "Kreslím obrázok");
    EXPECT_EQ(button, "Zrušiť");
    EXPECT_EQ(maximum, 0); // busy: a pipe has no size
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(descriptorsOn(fifo), 0);
}

// A slow writer: the pass reads what comes, shows the drawing's progress,
// and draws all of it once the writer is done.
TEST_F(LongPass, ASlowWriterIsReadToItsEnd) {
    const std::string fifo = dir.path("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FILENAME = fifo;
    manual("0.1", "0.06", "0.06");
    std::thread writer = feedSlowly(fifo, figure, 40000, 150);
    bool shown = false;
    services().stopPass = [&](int, std::uint64_t, qint64) {
        shown = shown || progressWindow();
        return false;
    };
    click();
    writer.join();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(picture(), wholePass(figure, true));
}

// In automatic mode a pipe is read once, into a temporary file, and every
// candidate and the drawing read that: the picture is the file's own.
TEST_F(LongPass, APipeIsKeptForTheCalibration) {
    const std::string fifo = dir.path("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FILENAME = fifo;
    std::thread writer = feedSlowly(fifo, figure, 30000, 120);
    QString label;
    services().stopPass = [&](int replay, std::uint64_t, qint64) {
        if (QProgressDialog* p = progressWindow(); p && replay == 0) label = p->labelText();
        return false;
    };
    click();
    writer.join();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(label, "Čítam súbor príkazov");
    EXPECT_EQ(fieldTexts(),
              (std::vector<std::string>{"524", "330", local("0.06"), local("0.06"), "0"}));
    EXPECT_EQ(picture(), wholePass(figure, false));
    EXPECT_EQ(descriptorsOn(fifo), 0);
}

TEST_F(LongPass, WhatIsKeptOfAPipeIsBounded) {
    const std::string fifo = dir.path("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FILENAME = fifo;
    // Steps for ever, until the pass stops reading.
    const auto oldPipeAction = std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        const std::string steps(4096, 'F');
        while (::write(fd, steps.data(), steps.size()) > 0) {
        }
        ::close(fd);
    });
    services().spoolLimit = 64 * 1024;
    click();
    services().spoolLimit = std::int64_t(1) << 30;
    writer.join();
    std::signal(SIGPIPE, oldPipeAction);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "The command file is longer than 64 KiB, the most that is kept of a "
                          "pipe or a device."}));
    EXPECT_EQ(fieldTexts(), startTexts);
    EXPECT_TRUE(inkedPixels(picture()).empty());
    EXPECT_EQ(descriptorsOn(fifo), 0);
}

TEST_F(LongPass, AShortPassShowsNoProgressWindow) {
    useFile(repeat("FFL", 6000) + repeat("L", 2000));
    bool shown = false;
    qint64 longest = 0;
    services().stopPass = [&](int, std::uint64_t, qint64 ms) {
        shown = shown || progressWindow();
        longest = ms;
        return false;
    };
    click();
    if (longest >= 450) GTEST_SKIP() << "this build is too slow for a short pass";
    EXPECT_FALSE(shown);
}

// The progress says what is being done, and its bar counts the work of all
// 32 replays: the calibration's one reading stands for 31 of them.
TEST_F(LongPass, ProgressSaysWhatIsDoneAndCountsEveryReplay) {
    const std::string longer = repeat(figure, 8); // 22 buffers: the window appears
    useFile(longer);
    std::vector<std::pair<QString, int>> seen;
    services().stopPass = [&](int replay, std::uint64_t, qint64) {
        // Each buffer is held a little, so that the window appears and each
        // serving updates it.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        if (QProgressDialog* p = progressWindow()) seen.push_back({p->labelText(), p->value()});
        return replay == 2;
    };
    click();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front().first, "Hľadám uhol otočenia: 31 kandidátov naraz");
    EXPECT_EQ(seen.back().first, "Kreslím obrázok");
    // Stopped as the drawing opened the file: the calibration is 31 of 32.
    EXPECT_NEAR(seen.back().second, 1000 * 31 / 32, 1);
    // The bar grew during the calibration's reading, not only at its end.
    EXPECT_GT(seen.front().second, 0);
    EXPECT_LT(seen.front().second, 1000 * 31 / 32);
}

} // namespace
