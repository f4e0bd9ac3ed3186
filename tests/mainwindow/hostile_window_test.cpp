// Hostile input to the window, its saves, its print and its rules dialog,
// through the real window: no hang, no crash, no lost file, and a word for
// every failure.
#include "FormFixture.h"
#include "ShownNames.h"
#include "TestClock.h"

#include "mainwindow/FileWatch.h"
#include "view/InputGate.h"
#include "view/PicturePrint.h"
#include "mainwindow/RulesDialog.h"
#include "mainwindow/RulesPreview.h"
#include "view/TimelineBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Opens a FIFO for reading if the test has not ended within a minute, so
// that a write that waits for a reader comes back, and the test fails
// instead of hanging.
class PipeWatchdog {
public:
    explicit PipeWatchdog(std::string fifo)
        : m_thread([this, fifo = std::move(fifo)] {
              std::unique_lock lock(m_mutex);
              if (m_done.wait_for(lock, std::chrono::seconds(60), [this] { return m_ended; }))
                  return;
              m_fired = true;
              const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
              char buffer[65536];
              while (!m_ended && fd >= 0) {
                  lock.unlock();
                  while (::read(fd, buffer, sizeof buffer) > 0) {
                  }
                  lock.lock();
                  m_done.wait_for(lock, std::chrono::milliseconds(10));
              }
              if (fd >= 0) ::close(fd);
          }) {}
    ~PipeWatchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    bool fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_ended = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

class HostileWindow : public FormTest {
protected:
    void drawFigure() {
        useFile(example("vlocka-0.06.txt"), "vlocka.txt");
        click();
        ASSERT_TRUE(errors.empty());
    }
    void answerSave(const std::string& path) {
        services().choosePicture = [path](QWidget*, const QString&) {
            return std::optional<PictureChoice>(PictureChoice{q(path), false});
        };
    }
    void answerCommandFile(const std::string& path) {
        services().chooseCommandFile = [this, path](QWidget*, const QString&) {
            ++commandFileAsked;
            return std::optional<QString>(q(path));
        };
    }
    std::string fifo() {
        const std::string path = dir.path("pipe");
        if (::access(path.c_str(), F_OK) != 0) ::mkfifo(path.c_str(), 0600);
        return path;
    }
    // The rules dialog, its preview shown.
    std::unique_ptr<RulesDialog> rulesDialog() {
        auto d = std::make_unique<RulesDialog>(form.get(), 1048, 660, q(dir.path("")), services());
        awaitPreview(*d);
        return d;
    }
    void awaitPreview(RulesDialog& d) {
        QSignalSpy shown(&d, &RulesDialog::previewShown);
        ASSERT_TRUE(shown.wait(60000));
    }
    static QPushButton* writeButton(RulesDialog& d) { return d.findChild<QPushButton*>("write"); }
    // On the dialog's first block written: act, on the interface thread as
    // a person would, while the writing waits; then released is set.
    void duringTheWrite(std::atomic<bool>& released, std::function<void()> act) {
        auto held = std::make_shared<std::atomic<bool>>(false);
        services().writeGate = [this, held, &released, act](std::uint64_t) {
            if (held->exchange(true)) return;
            QMetaObject::invokeMethod(
                form.get(),
                [&released, act] {
                    act();
                    released = true;
                },
                Qt::QueuedConnection);
            while (!released)
                std::this_thread::yield();
        };
    }
    // Once the window's rules dialog is open and previewed, "Uložiť a
    // nakresliť" is pressed in it; then, when asked, the dialog is closed.
    void pressWriteOnceOpen(bool thenClose = false) {
        QTimer::singleShot(0, form.get(), [this, thenClose] {
            auto* opened = form->findChild<RulesDialog*>();
            ASSERT_NE(opened, nullptr);
            QSignalSpy shown(opened, &RulesDialog::previewShown);
            if (!writeButton(*opened)->isEnabled()) {
                ASSERT_TRUE(shown.wait(60000));
            }
            writeButton(*opened)->click();
            if (thenClose) opened->reject();
        });
    }
    QStringList folderEntries(const std::string& folder) {
        return QDir(q(folder)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    int commandFileAsked = 0;
};

// Ctrl+S and the dialog's write into a FIFO that nobody reads: said at
// once, and nothing waits for a reader.
TEST_F(HostileWindow, APipeNobodyReadsIsSaidNotWaitedFor) {
    drawFigure();
    const std::string pipe = fifo();
    {
        PipeWatchdog watchdog(pipe);
        answerSave(pipe);
        form->saveAction()->trigger();
        EXPECT_FALSE(watchdog.fired()) << "the save waited for a reader";
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(has(messages[0], "Obrázok sa nepodarilo uložiť.")) << messages[0];
    EXPECT_TRUE(has(messages[0], "rúru nikto nečíta")) << messages[0];
    // Ours in one language, beside the system's reason.
    EXPECT_TRUE(has(messages[0], "Do súboru „" + isolated(pipe) +
                                     "“ sa nedá zapisovať: rúru nikto nečíta (" +
                                     std::strerror(ENXIO) + ")."))
        << messages[0];
    EXPECT_FALSE(has(messages[0], "nobody")) << messages[0];
    EXPECT_FALSE(has(messages[0], "Cannot write")) << messages[0];
    // The animation too, and its frames drawn meanwhile wait for no one.
    {
        PipeWatchdog watchdog(pipe);
        services().chooseAnimation = [&pipe](QWidget*, const QString&, double) {
            return std::optional<AnimationChoice>(AnimationChoice{q(pipe), 1});
        };
        form->animationAction()->trigger();
        EXPECT_FALSE(watchdog.fired()) << "the animation waited for a reader";
    }
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(has(messages[1], "Animáciu sa nepodarilo uložiť.")) << messages[1];
    EXPECT_TRUE(has(messages[1], "rúru nikto nečíta")) << messages[1];
    messages.erase(messages.begin() + 1);

    auto dialog = rulesDialog();
    {
        PipeWatchdog watchdog(pipe);
        answerCommandFile(pipe);
        writeButton(*dialog)->click();
        EXPECT_FALSE(watchdog.fired()) << "the write waited for a reader";
    }
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(has(messages[1], "Súbor s príkazmi sa nepodarilo uložiť.")) << messages[1];
    EXPECT_TRUE(has(messages[1], "rúru nikto nečíta")) << messages[1];
}

// A picture is never saved or printed over the command file, whatever name
// leads to it.
TEST_F(HostileWindow, ASaveOrAPrintNeverReplacesTheCommandFile) {
    drawFigure();
    const std::string command = readFile(FILENAME);
    ASSERT_EQ(::symlink(FILENAME.c_str(), dir.path("link.png").c_str()), 0);
    ASSERT_EQ(::link(FILENAME.c_str(), dir.path("hard.png").c_str()), 0);
    struct Way {
        QAction* action;
        const char* failed;
        std::function<void(const std::string&)> answer;
    };
    const Way ways[] = {
        {form->saveAction(), "Obrázok sa nepodarilo uložiť.",
         [this](const std::string& name) { answerSave(name); }},
        {form->printAction(), "Obrázok sa nepodarilo vytlačiť.",
         [this](const std::string& name) {
             services().choosePrinter = [name](QPrinter& printer, QWidget*) {
                 printer.setOutputFormat(QPrinter::PdfFormat);
                 printer.setOutputFileName(q(name));
                 return true;
             };
         }},
    };
    for (const Way& way : ways)
        for (const std::string& name :
             {dir.path("link.png"), dir.path("hard.png"), FILENAME, dir.path("./vlocka.txt")}) {
            SCOPED_TRACE(way.failed + (" " + name));
            messages.clear();
            way.answer(name);
            way.action->trigger();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(has(messages[0], way.failed)) << messages[0];
            EXPECT_TRUE(has(messages[0], "je súbor s príkazmi, ktorý robot kreslí: obrázok by ho "
                                         "prepísal."))
                << messages[0];
            EXPECT_EQ(readFile(FILENAME), command);
            EXPECT_FALSE(form->Image1->note(TImage::Corner::topLeft).startsWith("Uložené"));
        }
    // Another file is saved as ever.
    messages.clear();
    answerSave(dir.path("picture.png"));
    form->saveAction()->trigger();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(QImage(q(dir.path("picture.png"))).isNull());
}

// A PDF that cannot be written is a failure said, as for a save.
TEST_F(HostileWindow, APrintToAFileThatCannotBeWrittenSaysSo) {
    drawFigure();
    struct Case {
        const char* target;
        std::string reason;
    } cases[] = {
        {"/proc/nonexistent/x.pdf", std::strerror(ENOENT)},
        {"/dev/full", std::strerror(ENOSPC)},
        {"/", std::strerror(EISDIR)},
        {"/proc/version", std::strerror(EACCES)},
        {"pipe", "rúru nikto nečíta"},
    };
    const std::string pipe = fifo();
    for (Case& c : cases) {
        SCOPED_TRACE(c.target);
        if (c.target == std::string("pipe")) c.target = pipe.c_str();
        PipeWatchdog watchdog(pipe);
        messages.clear();
        services().choosePrinter = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(c.target);
            return true;
        };
        form->printAction()->trigger();
        EXPECT_FALSE(watchdog.fired()) << "the print waited for a reader";
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(has(messages[0], "Obrázok sa nepodarilo vytlačiť.")) << messages[0];
        EXPECT_TRUE(has(messages[0], c.reason)) << messages[0];
    }
    // A file that can be written is written whole.
    messages.clear();
    services().choosePrinter = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(q(dir.path("print.pdf")));
        return true;
    };
    form->printAction()->trigger();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(readFile(dir.path("print.pdf")).substr(0, 5), "%PDF-");
}

// Qt's print dialog itself tries the file it is to print into: a pipe
// nobody reads is chosen without waiting for a reader.
TEST_F(HostileWindow, ThePrintDialogNeverWaitsForAPipe) {
    const std::string pipe = fifo();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(q(pipe));
    PrintDialog dialog(&printer, form.get());
    dialog.show(); // as exec() shows it: the printer's settings reach the form then
    auto* name = dialog.findChild<QLineEdit*>("filename");
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(name->isEnabled());
    EXPECT_EQ(name->text(), q(pipe));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QAbstractButton* print = nullptr;
    for (QAbstractButton* b : buttons->buttons())
        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) print = b;
    ASSERT_NE(print, nullptr);
    {
        PipeWatchdog watchdog(pipe);
        QTest::mouseClick(print, Qt::LeftButton);
        EXPECT_FALSE(watchdog.fired()) << "the dialog waited for a reader";
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(printer.outputFileName(), q(pipe));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
}

// The name of the file to print into is never completed from a model of
// the file system, which would read /proc/version or a device to show it.
TEST_F(HostileWindow, ThePrintDialogNeverLooksIntoTheFileItNames) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(q(dir.path("obrazok.pdf")));
    PrintDialog dialog(&printer, form.get());
    dialog.show();
    auto* name = dialog.findChild<QLineEdit*>("filename");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->completer(), nullptr);
    EXPECT_TRUE(dialog.findChildren<QFileSystemModel*>().isEmpty());
    name->selectAll();
    QTest::keyClicks(name, "/proc/version");
    EXPECT_EQ(name->text(), "/proc/version");
    EXPECT_TRUE(dialog.findChildren<QFileSystemModel*>().isEmpty());
    dialog.reject();
}

// A file no one may write (/proc/version) says so, in both saves.
TEST_F(HostileWindow, AFileNoOneMayWriteGivesTheRealReason) {
    drawFigure();
    answerSave("/proc/version");
    form->saveAction()->trigger();
    auto dialog = rulesDialog();
    answerCommandFile("/proc/version");
    writeButton(*dialog)->click();
    ASSERT_EQ(messages.size(), 2u);
    for (const std::string& m : messages) {
        EXPECT_TRUE(has(m, std::strerror(EACCES))) << m;
        EXPECT_FALSE(has(m, "takes no new file")) << m;
    }
}

// The error box of a failed write comes when the progress window is gone.
TEST_F(HostileWindow, AFailedWriteShowsItsErrorWithNoProgressWindowLeft) {
    auto dialog = rulesDialog();
    std::vector<int> progressWindows;
    services().warning = [&](const QString&, const QString& text) {
        messages.push_back(text.toStdString());
        progressWindows.push_back(int(dialog->findChildren<QProgressDialog*>().size()));
    };
    answerCommandFile(dir.path("no/such/folder/koch.txt"));
    writeButton(*dialog)->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(has(messages[0], std::strerror(ENOENT))) << messages[0];
    EXPECT_EQ(progressWindows, std::vector<int>{0});
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

// Escape, before the progress window shows, stops the write: nothing is
// written, the dialog is not accepted; and a second press of "Uložiť a
// nakresliť" during the write asks for nothing and writes nothing.
TEST_F(HostileWindow, DuringAWriteEscapeStopsItAndNoSecondWriteStarts) {
    auto dialog = rulesDialog();
    dialog->show();
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "a second press");
        const std::string folder = dir.path(escape ? "escape" : "again");
        ::mkdir(folder.c_str(), 0755);
        commandFileAsked = 0;
        std::atomic<bool> released{false};
        duringTheWrite(released, [&] {
            if (escape) {
                QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog.get(),
                                Qt::Key_Escape);
            } else {
                writeButton(*dialog)->click();
                QTest::keyClick(writeButton(*dialog), Qt::Key_Return);
            }
        });
        answerCommandFile(folder + "/koch.txt");
        writeButton(*dialog)->click();
        EXPECT_TRUE(released);
        EXPECT_EQ(commandFileAsked, 1);
        if (escape) {
            EXPECT_NE(dialog->result(), QDialog::Accepted);
            EXPECT_TRUE(dialog->writtenFile().isEmpty());
            EXPECT_TRUE(folderEntries(folder).isEmpty())
                << folderEntries(folder).join(' ').toStdString();
        } else {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(folderEntries(folder), QStringList{"koch.txt"});
            dialog->setResult(0);
            dialog->show();
        }
        services().writeGate = {};
    }
    EXPECT_TRUE(messages.empty());
}

// While the rules dialog is open it takes keys and clicks, and the window
// under it none: no pass starts, no field changes.
TEST_F(HostileWindow, TheRulesDialogTakesInputTheWindowUnderItDoesNot) {
    form->show();
    const QString step = form->dlzkaKroku->text();
    QString typed;
    bool drew = false, closedByItsButton = false;
    QTimer::singleShot(0, form.get(), [&] {
        auto* opened = form->findChild<RulesDialog*>();
        ASSERT_NE(opened, nullptr);
        auto* axiom = opened->findChild<QLineEdit*>("axiom");
        axiom->selectAll();
        QTest::keyClicks(axiom, "FX");
        typed = axiom->text();
        QTest::keyClicks(form->dlzkaKroku, "9");
        QTest::mouseClick(form->kresli, Qt::LeftButton);
        drew = form->Image1->hasCanvas();
        for (auto* b : opened->findChildren<QPushButton*>())
            if (b->text() == "Zrušiť") QTest::mouseClick(b, Qt::LeftButton);
        closedByItsButton = !opened->isVisible();
        if (opened->isVisible()) opened->reject();
    });
    form->rulesAction()->trigger();
    EXPECT_EQ(typed, "FX");
    EXPECT_EQ(form->dlzkaKroku->text(), step);
    EXPECT_FALSE(drew) << "a click on kresli went through";
    EXPECT_TRUE(closedByItsButton);
    EXPECT_EQ(form->findChild<RulesDialog*>(), nullptr);
}

// The window closed (from code, by a session's end) while the rules dialog
// is open: the dialog closes, then the window, and nothing is written.
TEST_F(HostileWindow, ClosingTheWindowWithTheRulesDialogOpenClosesBoth) {
    form->show();
    bool dialogSeen = false;
    QTimer::singleShot(0, form.get(), [&] {
        auto* opened = form->findChild<RulesDialog*>();
        dialogSeen = opened != nullptr;
        form->close();
    });
    form->rulesAction()->trigger();
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(form->findChild<RulesDialog*>(), nullptr);
    QApplication::processEvents(); // the close that waited for the dialog
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(errors.empty());
}

// The same while the dialog asks for the file's name: nothing is written.
TEST_F(HostileWindow, ClosingTheWindowWhileTheDialogAsksForANameWritesNothing) {
    form->show();
    const std::string folder = dir.path("asked");
    ::mkdir(folder.c_str(), 0755);
    services().chooseCommandFile = [&](QWidget*, const QString&) {
        form->close();
        return std::optional<QString>(q(folder + "/koch.txt"));
    };
    pressWriteOnceOpen();
    form->rulesAction()->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(folderEntries(folder).isEmpty()) << folderEntries(folder).join(' ').toStdString();
}

// "Uložiť a nakresliť" onto the command file being drawn, by its own name,
// a link or another hard link to it: refused and said, the file left whole.
TEST_F(HostileWindow, TheDialogNeverWritesOverTheCommandFile) {
    drawFigure();
    const std::string drawn = FILENAME, bytes = readFile(FILENAME);
    const std::string link = dir.path("odkaz.txt"), hard = dir.path("druhe-meno.txt");
    ASSERT_EQ(::symlink(drawn.c_str(), link.c_str()), 0);
    ASSERT_EQ(::link(drawn.c_str(), hard.c_str()), 0);
    for (const std::string& name : {drawn, link, hard}) {
        SCOPED_TRACE(name);
        messages.clear();
        answerCommandFile(name);
        pressWriteOnceOpen(true);
        form->rulesAction()->trigger();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(has(messages[0], "je súbor s príkazmi, ktorý robot kreslí")) << messages[0];
        EXPECT_EQ(readFile(drawn), bytes);
        EXPECT_EQ(FILENAME, drawn);
    }
}

// A box that comes up under a pass's input gate takes its answers: Return
// closes it, as Escape does another.
TEST_F(HostileWindow, ABoxShownWhileInputIsHeldTakesItsKeys) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        bool escaped = false, answered = false;
        InputGate gate([&] { escaped = true; });
        QMessageBox box(QMessageBox::Warning, "robot", "File not found", QMessageBox::Ok,
                        form.get());
        QTimer::singleShot(0, &box, [&] {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : static_cast<QWidget*>(&box),
                            key);
            answered = !box.isVisible();
            if (!answered) box.done(QMessageBox::Ok); // so that the test goes on, failing
        });
        box.exec();
        EXPECT_TRUE(answered) << key;
        EXPECT_FALSE(escaped) << "the gate took the box's key";
    }
}

// During a paced drawing the file is removed, or a pipe or a folder put in
// its place: Ctrl+T says so over the area; no box comes, and the drawing
// goes on to its end.
TEST_F(HostileWindow, TheTimelineOfAPacedDrawingWhoseFileWentIsSaid) {
    TestClock clock;
    services().paceClock = &clock;
    for (const char* replacement : {"none", "fifo", "folder"}) {
        SCOPED_TRACE(replacement);
        for (QAction* a : form->speedMenu()->actions())
            if (a->text() == "&Stredne") a->trigger();
        useFile(repeat("F", 2000), "cesta.txt");
        manual("1", "90", "90");
        start("100", "300", "90");
        int sleeps = 0;
        clock.onSleep = [&](double) {
            if (++sleeps != 3) return;
            ::unlink(FILENAME.c_str());
            if (std::string(replacement) == "fifo") ::mkfifo(FILENAME.c_str(), 0600);
            if (std::string(replacement) == "folder") ::mkdir(FILENAME.c_str(), 0755);
            form->timelineAction()->trigger();
        };
        click();
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_GT(sleeps, 3) << "the drawing went on";
        EXPECT_TRUE(has(form->Image1->note(TImage::Corner::topLeft).toStdString(),
                        "Časovú os nemožno ukázať"));
        EXPECT_FALSE(form->timelineBar()->isVisibleTo(form.get()));
        ::rmdir(FILENAME.c_str());
        ::unlink(FILENAME.c_str());
    }
}

// The same during the dialog's write: the write stops and leaves nothing.
TEST_F(HostileWindow, ClosingTheWindowDuringTheDialogsWriteStopsIt) {
    form->show();
    const std::string folder = dir.path("closing");
    ::mkdir(folder.c_str(), 0755);
    answerCommandFile(folder + "/koch.txt");
    std::atomic<bool> released{false};
    duringTheWrite(released, [&] { form->close(); });
    pressWriteOnceOpen();
    const std::string before = FILENAME;
    form->rulesAction()->trigger();
    EXPECT_TRUE(released);
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(FILENAME, before);
    EXPECT_TRUE(folderEntries(folder).isEmpty()) << folderEntries(folder).join(' ').toStdString();
}

// Values that alone are over the limit are named at their own field, and
// a head beyond the basic plane is named whole.
TEST_F(HostileWindow, TheDialogNamesTheFieldAtFault) {
    auto dialog = rulesDialog();
    const QString nbsp(QChar(0x00A0));
    const QString limit = "100" + nbsp + "000" + nbsp + "000";
    struct Case {
        const char* name;
        std::function<void(RulesDialog&)> change;
        const char* label;
        QString message;
    } cases[] = {
        {"turn 1e308", [](RulesDialog& d) { d.findChild<QLineEdit*>("turn")->setText("1e308"); },
         "turnError", "Jedno otočenie by malo viac ako " + limit + " písmen."},
        {"unit 1e-300",
         [](RulesDialog& d) { d.findChild<QComboBox*>("unit")->setCurrentText("1e-300"); },
         "unitError",
         "Jednotka je príliš malá: jedno otočenie by malo viac ako " + limit + " písmen."},
        {"segment 1e15",
         [](RulesDialog& d) {
             d.findChild<QCheckBox*>("fit")->setChecked(false);
             d.findChild<QLineEdit*>("segment")->setText("1e15");
         },
         "segmentError", "Jedna úsečka by mala viac ako " + limit + " písmen."},
        {"turn 1e400", [](RulesDialog& d) { d.findChild<QLineEdit*>("turn")->setText("1e400"); },
         "turnError", "Uhol je príliš veľký."},
        {"unit 1e400",
         [](RulesDialog& d) { d.findChild<QComboBox*>("unit")->setCurrentText("1e400"); },
         "unitError", "Jednotka je príliš veľká."},
        {"segment 1e400",
         [](RulesDialog& d) {
             d.findChild<QCheckBox*>("fit")->setChecked(false);
             d.findChild<QLineEdit*>("segment")->setText("1e400");
         },
         "segmentError", "Dĺžka úsečky je príliš veľká."},
        {"an emoji as a rule's head",
         [](RulesDialog& d) {
             d.findChild<QPlainTextEdit*>("rules")->setPlainText(QString::fromUtf8("😀=F"));
         },
         "rulesError", QString::fromUtf8("Riadok 1: „😀“ nie je písmeno, ktoré sa dá nahradiť.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->findChild<QComboBox*>("presets")->setCurrentIndex(1);
        dialog->findChild<QComboBox*>("presets")->setCurrentIndex(0);
        awaitPreview(*dialog);
        c.change(*dialog);
        if (dialog->description()) awaitPreview(*dialog);
        EXPECT_FALSE(writeButton(*dialog)->isEnabled());
        auto* label = dialog->findChild<QLabel*>(c.label);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisibleTo(dialog.get()));
        EXPECT_EQ(label->text(), c.message);
        EXPECT_FALSE(dialog->findChild<QLabel*>("depthError")->isVisibleTo(dialog.get()))
            << dialog->findChild<QLabel*>("depthError")->text().toStdString();
    }
}

// The dialog reads the numbers it writes in the user's locale, with a
// comma too: the preview comes and the write is offered.
TEST_F(HostileWindow, TheDialogReadsWhatItWritesUnderACommaLocale) {
    const auto saved = DefaultFormatSettings;
    DefaultFormatSettings.DecimalSeparator = ",";
    {
        auto dialog = rulesDialog();
        EXPECT_EQ(dialog->findChild<QComboBox*>("unit")->currentText(), "0,06");
        EXPECT_FALSE(dialog->findChild<QLabel*>("unitError")->isVisibleTo(dialog.get()));
        EXPECT_TRUE(writeButton(*dialog)->isEnabled());
        dialog->findChild<QComboBox*>("presets")->setCurrentIndex(
            dialog->findChild<QComboBox*>("presets")->findData("bush"));
        awaitPreview(*dialog);
        EXPECT_EQ(dialog->findChild<QLineEdit*>("turn")->text(), "22,5");
        EXPECT_TRUE(writeButton(*dialog)->isEnabled());
    }
    DefaultFormatSettings = saved;
}

// A manual field and the rules dialog take the same numbers: a point, or
// the user's separator where the point goes, in Val's grammar.
TEST_F(HostileWindow, TheFieldsAndTheDialogTakeTheSameNumbers) {
    useFile("FFLFFR");
    const auto saved = DefaultFormatSettings;
    for (const char* separator : {".", ","}) {
        DefaultFormatSettings.DecimalSeparator = separator;
        auto dialog = rulesDialog();
        auto* turn = dialog->findChild<QLineEdit*>("turn");
        auto* turnError = dialog->findChild<QLabel*>("turnError");
        struct Case {
            const char* text;
            bool number; // under a comma locale; under a point one where it has no comma
        };
        for (const Case& c : {Case{"22.5", true}, Case{"22,5", true}, Case{" 22.5", true},
                              Case{"-2.25e1", true}, Case{"22,5e0", true}, Case{"22.5x", false},
                              Case{"2,2.5", false}, Case{"", false}, Case{",", false}}) {
            const bool comma = std::string(c.text).find(',') != std::string::npos;
            const bool number = c.number && (std::string(separator) == "," || !comma);
            SCOPED_TRACE(std::string(separator) + " '" + c.text + "'");
            manual(c.text, "1", "1");
            click();
            EXPECT_EQ(form->dlzkaKroku->property("invalidMark").toBool(), !number);
            turn->setText(c.text);
            if (dialog->description()) awaitPreview(*dialog);
            EXPECT_EQ(turnError->isVisibleTo(dialog.get()), !number);
            EXPECT_TRUE(errors.empty());
        }
    }
    DefaultFormatSettings = saved;
}

// A figure of 34^6 symbols that draw nothing is previewed as the empty
// figure it is; the window's worker outlives its dialogs, which leave their
// work to it and never wait for it.
TEST_F(HostileWindow, AFigureThatDrawsNothingIsPreviewedAndTheWorkerOutlivesItsDialog) {
    PreviewWorker worker;
    auto dialog =
        std::make_unique<RulesDialog>(form.get(), 1048, 660, q(dir.path("")), services(), &worker);
    dialog->findChild<QLineEdit*>("axiom")->setText("X");
    dialog->findChild<QPlainTextEdit*>("rules")->setPlainText("X=" + QString(34, 'X'));
    dialog->findChild<QSpinBox*>("depth")->setValue(6);
    awaitPreview(*dialog);
    EXPECT_TRUE(dialog->reportText().contains("Písmen: 0.")) << dialog->reportText().toStdString();
    dialog.reset();
    // The worker goes on serving the next dialog.
    auto next =
        std::make_unique<RulesDialog>(form.get(), 1048, 660, q(dir.path("")), services(), &worker);
    awaitPreview(*next);
    EXPECT_TRUE(writeButton(*next)->isEnabled());
}

class FollowedAnywhere : public HostileWindow {
protected:
    void follow(const std::string& path) {
        FILENAME = path;
        form->followFileAction()->setChecked(true);
        ASSERT_TRUE(form->fileWatch()->isEnabled());
    }
    // The system's notice of a change, and the settle time after it.
    bool awaitChange() {
        QSignalSpy changed(form->fileWatch(), &FileWatch::changed);
        return changed.wait(20000);
    }
    void write(const std::string& path, const std::string& bytes) {
        const std::string temp = path + ".new";
        { std::ofstream(temp, std::ios::binary) << bytes; }
        ::rename(temp.c_str(), path.c_str());
    }
};

// A link pointed at a file in another folder: later writes of that file
// are followed too.
TEST_F(FollowedAnywhere, WhatALinkLeadsToIsFollowedWhereverItLeads) {
    const std::string a = dir.path("a"), b = dir.path("b");
    ::mkdir(a.c_str(), 0755);
    ::mkdir(b.c_str(), 0755);
    { std::ofstream(a + "/one.txt") << "FFFF"; }
    { std::ofstream(b + "/two.txt") << "FFFFFFFF"; }
    ASSERT_EQ(::symlink((a + "/one.txt").c_str(), dir.path("f.txt").c_str()), 0);
    follow(dir.path("f.txt"));
    // Pointed elsewhere, as ln -sf does.
    ASSERT_EQ(::symlink((b + "/two.txt").c_str(), dir.path("f.new").c_str()), 0);
    ASSERT_EQ(::rename(dir.path("f.new").c_str(), dir.path("f.txt").c_str()), 0);
    ASSERT_TRUE(awaitChange());
    // The new target written anew, then written in place.
    write(b + "/two.txt", example("vlocka-0.06.txt"));
    ASSERT_TRUE(awaitChange());
    { std::ofstream(b + "/two.txt", std::ios::trunc) << "FFFFFFFFFFFFFFFF"; }
    EXPECT_TRUE(awaitChange());
    EXPECT_TRUE(errors.empty());
}

// The folder removed and made again with the file: still followed.
TEST_F(FollowedAnywhere, AFolderMadeAgainIsFollowedAgain) {
    const std::string folder = dir.path("sub");
    ::mkdir(folder.c_str(), 0755);
    { std::ofstream(folder + "/f.txt") << "FFFF"; }
    follow(folder + "/f.txt");
    ASSERT_EQ(QDir(q(folder)).removeRecursively(), true);
    QApplication::processEvents();
    ::mkdir(folder.c_str(), 0755);
    { std::ofstream(folder + "/f.txt") << example("vlocka-0.06.txt"); }
    ASSERT_TRUE(awaitChange());
    EXPECT_TRUE(form->followFileAction()->isChecked());
    // And written again after that.
    write(folder + "/f.txt", "FFFFFFFF");
    EXPECT_TRUE(awaitChange());
}

// A name that has become a folder is one state: one box for it, however
// many files are made inside.
TEST_F(FollowedAnywhere, AFolderInPlaceOfTheFileIsOneBox) {
    useFile("FFFF", "f.txt");
    follow(FILENAME);
    ::unlink(FILENAME.c_str());
    ::mkdir(FILENAME.c_str(), 0755);
    FileWatch* watch = form->fileWatch();
    watch->check();
    ASSERT_TRUE(watch->settling());
    watch->settle();
    QApplication::processEvents();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(has(errors[0], "Access denied")) << errors[0];
    for (int i = 0; i < 6; ++i) {
        { std::ofstream(FILENAME + "/new" + std::to_string(i) + ".txt") << "F"; }
        watch->check();
        if (watch->settling()) watch->settle();
        QApplication::processEvents();
    }
    EXPECT_EQ(errors.size(), 1u);
}

// A change while a box of the program is open waits for the box; it is
// drawn once, after the box.
TEST_F(FollowedAnywhere, AChangeWhileABoxIsOpenIsDrawnOnceAfterIt) {
    useFile("FFFF", "f.txt");
    follow(FILENAME);
    ::unlink(FILENAME.c_str());
    ::mkdir(FILENAME.c_str(), 0755); // every pass now ends in "Access denied."
    int passesDuringTheBox = -1;
    services().errorBox = [&](const QString&, const QString& text) {
        errors.push_back(text.section('\n', 0, 0).toStdString());
        if (errors.size() > 1) return ErrorAnswer::Ok;
        // A real modal box, with the file changing twice while it is open.
        QDialog box(form.get());
        QTimer::singleShot(0, &box, [&] {
            emit form->fileWatch()->changed();
            emit form->fileWatch()->changed();
            QApplication::processEvents();
            passesDuringTheBox = int(errors.size()) - 1;
            box.accept();
        });
        box.exec();
        return ErrorAnswer::Ok;
    };
    emit form->fileWatch()->changed();
    EXPECT_EQ(passesDuringTheBox, 0);
    ASSERT_EQ(errors.size(), 1u);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(errors.size(), 2u) << "drawn once after the box";
}

} // namespace
