#include "mainwindow/unit1.h"

#include "mainwindow/FileWatch.h"
#include "mainwindow/FormInput.h"
#include "mainwindow/PassNotes.h"
#include "mainwindow/PassWatch.h"
#include "mainwindow/RulesDialog.h"
#include "mainwindow/RulesPreview.h"
#include "pass/DrawingPass.h"
#include "platform/Conversions.h"
#include "platform/Design.h"
#include "platform/DesignScroller.h"
#include "platform/Errors.h"
#include "platform/Image.h"
#include "platform/Paths.h"
#include "platform/ShownName.h"
#include "platform/TextFile.h"
#include "platform/SvgLines.h"
#include "replay/CalibrationPlan.h"
#include "replay/WorkerPool.h"
#include "turtle/RobotUnit.h"
#include "ui_Form1.h"
#include "view/PictureMenu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

TForm1* Form1 = nullptr;
std::string FILENAME;

namespace {
// The busy cursor for the length of a pass, restored however it ends.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

TForm1::TForm1(QWidget* parent, Services services)
    : TForm(parent), m_services(std::move(services)), m_ui(std::make_unique<Ui::TForm1>()) {
    m_ui->setupUi(this);
    CheckBox1 = m_ui->CheckBox1;
    dlzkaKroku = m_ui->dlzkaKroku;
    Label4 = m_ui->Label4;
    suradnicaX = m_ui->suradnicaX;
    suradnicaY = m_ui->suradnicaY;
    uhol = m_ui->uhol;
    Label1 = m_ui->Label1;
    Label2 = m_ui->Label2;
    Label3 = m_ui->Label3;
    uholDolava = m_ui->uholDolava;
    uholDoprava = m_ui->uholDoprava;
    zavriet = m_ui->zavriet;
    kresli = m_ui->kresli;
    nacitajSubor = m_ui->nacitajSubor;
    Image1 = m_ui->Image1;
    OpenDialog1 =
        std::make_unique<TOpenDialog>(this, [this](QWidget* parent, const QString& folder) {
            return m_services.chooseFile(parent, folder);
        });

    // The designed size is the client area's; the designed place is the
    // outer frame's, as a window manager places a window.
    resize(design::windowWidth, design::windowHeight);
    move(5, 33);
    // Labels and the check box fit their text, edits their font's height.
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4),
                       static_cast<QWidget*>(CheckBox1)})
        w->adjustSize();
    // Every angle the calibration may write, with a point or a comma.
    QStringList angles{"1"};
    for (const double angle : CalibrationPlan::angles())
        for (const char* separator : {".", ","})
            angles << QString::number(angle, 'g', 3).replace(".", separator);
    fitText(dlzkaKroku, {"0.1", "0,1"});
    fitText(uholDolava, angles);
    fitText(uholDoprava, angles);
    fitText(suradnicaX, {"x", "524"});
    fitText(suradnicaY, {"y", "330"});
    fitText(uhol, {"uhol", "0"});
    for (QLineEdit* e : {dlzkaKroku, uholDolava, uholDoprava, suradnicaX, suradnicaY, uhol})
        e->resize(e->width(), std::max(e->height(), e->sizeHint().height()));
    kresli->setFocus();

    auto handle = [this](QPushButton* button, void (TForm1::*handler)(QObject*)) {
        connect(button, &QPushButton::clicked, this,
                [this, button, handler] { guard([&] { (this->*handler)(button); }); });
    };
    handle(kresli, &TForm1::kresliClick);
    handle(zavriet, &TForm1::zavrietClick);
    handle(nacitajSubor, &TForm1::nacitajSuborClick);

    // Beyond the design: a small screen scrolls the window's content, and
    // the drawing area's menu keeps the picture.
    m_scroller = new DesignScroller(*this, QSize(design::windowWidth, design::windowHeight));
    // and a larger window shows the picture larger, the raster staying the
    // size it was designed.
    Image1->setRasterSize(Image1->size());
    m_scroller->growWith(Image1);
    m_model = std::make_unique<DrawingModel>(Image1->surface());
    m_fileWatch = new FileWatch(this);
    connect(m_fileWatch, &FileWatch::changed, this, &TForm1::fileChanged);
    PictureActions::Host host;
    host.name = [this] { return drawingName(); };
    host.folder = [this] { return drawingFolder(); };
    host.kept = [this] { return commandFileKept(); };
    host.busy = [this] { return m_watch != nullptr; };
    host.guard = [this](const std::function<void()>& handler) { guard(handler); };
    host.openTimeline = [this] { return openTimeline(); };
    host.written = [this] { redrawWhenFree(); };
    host.rules = [this] { guard([this] { figureFromRules(); }); };
    host.speed = [this](Pace pace) {
        m_pace = pace;
        // A drawing that is watched goes on at the new pace.
        if (m_watch) m_watch->changePace(pace);
    };
    host.follow = [this](bool on) {
        m_fileWatch->setPath(QString::fromStdString(FILENAME));
        m_fileWatch->setEnabled(on);
    };
    m_actions = new PictureActions(*this, *Image1, *m_model, m_services, std::move(host));
    connect(m_model.get(), &DrawingModel::timelineFailed, this, &TForm1::timelineFailed);
    // A click on the area takes the keys from a field, for the timeline's.
    Image1->setFocusPolicy(Qt::ClickFocus);
    for (QLineEdit* e : {dlzkaKroku, uholDolava, uholDoprava})
        connect(e, &QLineEdit::textChanged, this, [e] { clearMark(e); });
    // Enter in a field draws, as the button does.
    for (QLineEdit* e : {dlzkaKroku, uholDolava, uholDoprava, suradnicaX, suradnicaY, uhol})
        connect(e, &QLineEdit::returnPressed, kresli, &QPushButton::click);
    // What a screen reader says of each control without a text of its own.
    for (auto [edit, name] : {std::pair{dlzkaKroku, "dopredu: dĺžka kroku v pixeloch"},
                              std::pair{uholDolava, "dolava: uhol otočenia vľavo v stupňoch"},
                              std::pair{uholDoprava, "doprava: uhol otočenia vpravo v stupňoch"},
                              std::pair{suradnicaX, "štart: x"}, std::pair{suradnicaY, "štart: y"},
                              std::pair{uhol, "štart: uhol"}})
        edit->setAccessibleName(QString::fromUtf8(name));
    Image1->setAccessibleName("Kresliaca plocha");
    Image1->setAccessibleDescription(
        "Obrázok, ktorý robot nakreslil. Pravé tlačidlo myši alebo kláves Menu otvorí ponuku: "
        "uložiť obrázok alebo animáciu, kopírovať alebo vytlačiť obrázok, rýchlosť kreslenia, "
        "robot, časová os, pôvodná veľkosť, prekreslenie pri zmene súboru, obrázok z pravidiel.");
    Image1->setToolTip("Pravé tlačidlo myši: uložiť, kopírovať alebo vytlačiť obrázok, "
                       "rýchlosť kreslenia, robot, pôvodná veľkosť, prekreslenie pri zmene");
    setAcceptDrops(true);

    guard([this] { FormCreate(this); });
}

QString TForm1::drawingName() const {
    return QFileInfo(QString::fromStdString(FILENAME)).completeBaseName();
}

QString TForm1::drawingFolder() const {
    return QFileInfo(QString::fromStdString(FILENAME)).absolutePath();
}

std::string TForm1::commandFileKept() const {
    return pathToOpen(FILENAME);
}

TForm1::~TForm1() = default;

void TForm1::guard(const std::function<void()>& handler) {
    runGuarded(handler, m_services.errorBox);
}

WorkerPool& TForm1::calibrationWorkers() {
    if (m_services.workers) return *m_services.workers;
    if (!m_workers) m_workers = std::make_unique<WorkerPool>(WorkerPool::calibrationThreads(0));
    return *m_workers;
}

// The followed file was written and then left alone: drawn again as a
// click would, or once whatever is on now has ended.
void TForm1::fileChanged() {
    if (busyElsewhere()) {
        m_redrawAfterPass = true;
        // Boxes and dialogs are seen closing; passes and writes say so themselves.
        if (!m_awaitingFree) {
            m_awaitingFree = true;
            qApp->installEventFilter(this);
        }
        return;
    }
    guard([this] { kresliClick(kresli); });
}

bool TForm1::busyElsewhere() const {
    // A redraw never runs under a box or a dialog of the program, nor
    // during a pass or a write.
    return m_watch || m_actions->writing() || m_rulesDialog || QApplication::activeModalWidget() ||
           QApplication::activePopupWidget();
}

// A redraw that waited runs once, after the last of what it waited for.
void TForm1::redrawWhenFree() {
    if (!m_redrawAfterPass || busyElsewhere()) return;
    if (m_awaitingFree) {
        m_awaitingFree = false;
        qApp->removeEventFilter(this);
    }
    m_redrawAfterPass = false;
    fileChanged();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Looked at once the window has gone: the box is off the stack by then.
    if (m_awaitingFree && event->type() == QEvent::Hide && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
        QMetaObject::invokeMethod(this, &TForm1::redrawWhenFree, Qt::QueuedConnection);
    return TForm::eventFilter(watched, event);
}

void TForm1::figureFromRules() {
    if (m_watch || m_actions->writing() || m_rulesDialog) return;
    const QString folder = QFileInfo(QString::fromStdString(FILENAME)).absolutePath();
    // One worker for every dialog: a dialog that closes leaves its work
    // abandoned to it, never waited for.
    if (!m_previewWorker) m_previewWorker = std::make_unique<PreviewWorker>();
    bool accepted;
    {
        RulesDialog dialog(this, Image1->Width(), Image1->Height(), folder, m_services,
                           m_previewWorker.get());
        dialog.neverOver(pathToOpen(FILENAME));
        m_rulesDialog = &dialog;
        {
            // Shown over the window as a modal dialog is, but not modal to
            // Qt: the window's close box then still closes the dialog first.
            const WindowBlock block(*this, dialog);
            QEventLoop loop;
            connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
            dialog.show();
            dialog.raise();
            dialog.activateWindow();
            loop.exec();
        }
        accepted = dialog.result() == QDialog::Accepted;
        if (accepted) FILENAME = dialog.writtenFile().toStdString();
        // Centred: the file is drawn from the start that centres it.
        if (const auto start = dialog.centredStart(); accepted && start) {
            suradnicaX->setText(QString::number(start->x()));
            suradnicaY->setText(QString::number(start->y()));
            uhol->setText("0");
        }
        m_rulesDialog = nullptr;
    }
    // The dialog had the keys; without a window manager nobody hands them
    // back.
    m_actions->takeKeysBack();
    if (std::exchange(m_closeAfter, false)) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // The file written is drawn; else a change of the followed file that
    // came meanwhile.
    if (accepted) {
        m_redrawAfterPass = false;
        // Said once the file written is drawn, whose pass clears the notes.
        m_savedBeforePass = FILENAME;
        openFile(FILENAME);
    } else {
        QMetaObject::invokeMethod(this, &TForm1::redrawWhenFree, Qt::QueuedConnection);
    }
}

void TForm1::openFile(const std::string& path) {
    FILENAME = path;
    m_fileWatch->setPath(QString::fromStdString(FILENAME));
    showFileName();
    QMetaObject::invokeMethod(
        this, [this] { guard([this] { kresliClick(kresli); }); }, Qt::QueuedConnection);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_watch && !droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (m_watch || path.isEmpty()) return event->ignore();
    event->acceptProposedAction();
    openFile(path.toStdString());
}

void TForm1::FormCreate(QObject*) {
    FILENAME = "ZAda.txt";
    showFileName();
}

// The file the next click draws is named where a person looks for it.
void TForm1::showFileName() {
    kresli->setToolTip(QString("Nakreslí súbor %1")
                           .arg(QDir::toNativeSeparators(
                               QFileInfo(QString::fromStdString(FILENAME)).absoluteFilePath())));
}

// The file a pass draws, over a corner of the area for a few seconds.
void TForm1::announceFile() {
    const QString note = QString("Súbor: %1").arg(fileShown(FILENAME));
    Image1->setNote(TImage::Corner::bottomLeft, note, fileTip(FILENAME));
    QTimer::singleShot(fileNoteMs, this, [this, note] {
        if (Image1->note(TImage::Corner::bottomLeft) == note)
            Image1->setNote(TImage::Corner::bottomLeft, QString());
    });
}

// The file is no longer what was drawn (or cannot be read again): said over
// the area.
void TForm1::timelineFailed() {
    Image1->setNote(TImage::Corner::topLeft,
                    QString("Časovú os nemožno ukázať: súbor „%1“ sa od kreslenia zmenil alebo "
                            "sa nedá znova prečítať. Nakreslite ho znova.")
                        .arg(fileShown(FILENAME)),
                    fileTip(FILENAME));
}

// A timeline not yet made replays the file once, watched as a pass is; the
// area ends as it was.
std::optional<std::uint64_t> TForm1::openTimeline() {
    if (!m_model->timelineNeedsReplay()) return m_model->openTimeline();
    if (m_watch) return std::nullopt;
    const QImage whole = Image1->picture().copy();
    PassWatch watch(*this, *Image1, true, m_services, m_actions->menu().viewActions());
    struct Watching {
        TForm1& form;
        PassWatch& watch;
        const QImage& whole;
        ~Watching() {
            form.m_watch = nullptr;
            form.Image1->Canvas().Restore(whole);
            form.Image1->thaw();
            if (watch.closeRequested())
                QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
        }
    } watching{*this, watch, whole};
    m_watch = &watch;
    Image1->freeze();
    return m_model->openTimeline(&watch);
}

void TForm1::kresliClick(QObject*) {
    BusyCursor busy;
    FormFields fields(*this);
    PassWatch watch(*this, *Image1, fields.manual(), m_services, m_actions->menu().viewActions());
    // However the pass ends, the window forgets it; a close asked for
    // meanwhile follows once the click is over.
    struct Watching {
        TForm1& form;
        PassWatch& watch;
        ~Watching() {
            form.m_watch = nullptr;
            form.m_actions->updateActions();
            if (watch.closeRequested())
                QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
            else if (form.m_redrawAfterPass)
                QMetaObject::invokeMethod(&form, &TForm1::redrawWhenFree, Qt::QueuedConnection);
        }
    } watching{*this, watch};
    m_watch = &watch;
    m_fileWatch->setPath(QString::fromStdString(FILENAME));
    showFileName();
    m_actions->dismissNotes();
    const std::string saved = std::exchange(m_savedBeforePass, std::string());
    const bool paced = m_pace != Pace::instant;
    if (!paced) announceFile();
    if (paced)
        watch.pace(m_pace, m_actions->menu().showRobot()->isChecked(),
                   QString("Súbor: %1").arg(fileShown(FILENAME)));
    watch.follow([this](const RobotPose& robot, std::uint64_t letter) {
        m_model->reached(RobotPlace{letter, -1, robot, std::nullopt});
    });
    PassContext context;
    context.workers = &calibrationWorkers();
    context.spoolLimit = m_services.spoolLimit;
    std::optional<PassResult> result;
    try {
        result = m_model->draw(fields, FILENAME, watch, paced, context);
    } catch (const EInOutError&) {
        // A file that could not be read was not drawn: it is not named as drawn.
        Image1->setNote(TImage::Corner::bottomLeft, QString());
        throw;
    }
    if (!result) return; // stopped by the user: no error to report
    for (PassField field : result->invalid)
        if (!markedInvalid(fields.edit(field)))
            markInvalid(fields.edit(field), field == PassField::dlzkaKroku);
    // A note given during the pass (the timeline's) stays when all is well.
    if (const QString notes =
            result->invalid.empty()
                ? passExplained(*result, FILENAME, Image1->picture(),
                                toQRgb(Image1->Canvas().Brush.Color), m_model->lines().pointCount())
                : QString();
        !notes.isEmpty())
        Image1->setNote(TImage::Corner::topLeft, notes, fileTip(FILENAME));
    // The rules dialog's file, drawn now: where it went, unless a note
    // about the drawing says more.
    if (!saved.empty() && saved == FILENAME && Image1->note(TImage::Corner::topLeft).isEmpty())
        m_actions->sayWritten(saved);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (m_watch) {
        m_watch->requestClose();
        event->ignore();
        return;
    }
    // What is being written is stopped, the dialog closed; the window
    // closes once they have ended.
    if (m_actions->writing() || m_rulesDialog) {
        if (m_actions->writing()) m_actions->closeAfterWrite();
        m_closeAfter = m_rulesDialog != nullptr;
        if (m_rulesDialog) m_rulesDialog->reject();
        event->ignore();
        return;
    }
    TForm::closeEvent(event);
}

void TForm1::zavrietClick(QObject*) {
    close();
}

void TForm1::nacitajSuborClick(QObject*) {
    FILENAME.clear();
    if (OpenDialog1->Execute()) {
        FILENAME = OpenDialog1->FileName.toStdString();
        m_services.showMessage(OpenDialog1->FileName);
    }
    if (FILENAME.empty()) {
        FILENAME = "ZAda.txt";
        // The old picture stays: nothing else would show the change. What
        // is not there is not promised.
        const QFileInfo fallback(QString::fromStdString(pathToOpen(FILENAME)));
        Image1->setNote(
            TImage::Corner::topLeft,
            fallback.exists()
                ? QString("Súbor nebol vybraný: kresli teraz nakreslí súbor „ZAda.txt“.")
                : QString("Súbor nebol vybraný a súbor „ZAda.txt“, ktorý kresli vtedy kreslí, v "
                          "priečinku %1 nie je: vyberte súbor tlačidlom nacitaj subor.")
                      .arg(wholeName(QDir::toNativeSeparators(fallback.absolutePath()))));
    }
    m_fileWatch->setPath(QString::fromStdString(FILENAME));
    showFileName();
}
