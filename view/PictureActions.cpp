#include "view/PictureActions.h"

#include "picture/ShownDrawing.h"
#include "platform/Dialogs.h"
#include "platform/Image.h"
#include "platform/OutputFile.h"
#include "platform/PictureWriter.h"
#include "platform/ShownName.h"
#include "platform/SvgLines.h"
#include "view/FrameQueue.h"
#include "view/PicturePrint.h"
#include "view/PictureServices.h"
#include "view/TimelineBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// What a picture written over the command file would do, saved or printed.
const char* const overCommandFile = "ktorý robot kreslí: obrázok by ho prepísal.";
} // namespace

PictureActions::PictureActions(QWidget& window, TImage& image, ShownDrawing& model,
                               const PictureServices& services, Host host)
    : QObject(&window), m_window(window), m_image(image), m_model(model), m_services(services),
      m_host(std::move(host)) {
    if (!m_host.openTimeline) m_host.openTimeline = [this] { return m_model.openTimeline(); };
    auto guarded = [this](void (PictureActions::*slot)()) {
        return [this, slot] { m_host.guard([&] { (this->*slot)(); }); };
    };
    PictureMenu::Handlers handlers;
    handlers.save = guarded(&PictureActions::save);
    handlers.copy = guarded(&PictureActions::copy);
    handlers.print = guarded(&PictureActions::print);
    handlers.saveAnimation = guarded(&PictureActions::saveAnimation);
    handlers.rules = m_host.rules;
    handlers.speed = m_host.speed;
    handlers.follow = m_host.follow;
    handlers.showRobot = [this](bool) { showRobot(); };
    handlers.originalSize = [this] { m_image.resetZoom(); };
    handlers.zoom = [this](int steps) { m_image.zoomSteps(steps); };
    // From the keyboard the menu opens over the visible part of the area.
    handlers.keyboardPlace = [this] {
        const QRect shown = m_image.visibleRegion().boundingRect();
        return m_image.mapToGlobal(shown.isEmpty() ? QPoint(0, 0) : shown.center());
    };
    handlers.mayOpen = [this] {
        if (m_host.busy()) return false;
        updateActions();
        return true;
    };
    handlers.timeline = [this](bool on) { m_host.guard([&] { showTimeline(on); }); };
    handlers.move = [this](PictureMenu::Move move) { m_host.guard([&] { moveTimeline(move); }); };
    m_menu = new PictureMenu(window, std::move(handlers));
    m_bar = new TimelineBar(&image);
    connect(m_bar, &TimelineBar::moved, this,
            [this](std::uint64_t letter) { m_host.guard([&] { showLetter(letter); }); });
    connect(&model, &ShownDrawing::robotMoved, this, &PictureActions::showRobot);
    connect(&model, &ShownDrawing::timelineForgotten, this, &PictureActions::forgetTimeline);
    connect(&model, &ShownDrawing::timelineReady, this, &PictureActions::timelineReady);
    connect(&model, &ShownDrawing::placeShown, m_bar, &TimelineBar::setPlace);
    connect(&model, &ShownDrawing::followedMoved, this, [this](const RobotPlace& place) {
        // Not under a person's drag.
        if (!m_bar->isHidden() && !m_bar->handle()->isSliderDown()) m_bar->setPlace(place);
    });
    updateActions();
    image.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&image, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_menu->popup(m_image.mapToGlobal(pos)); });
    // Escape takes the notes over the area away, when there are any.
    auto* dismiss = new QAction(&window);
    dismiss->setShortcut(Qt::Key_Escape);
    dismiss->setShortcutContext(Qt::WindowShortcut);
    window.addAction(dismiss);
    connect(dismiss, &QAction::triggered, this, &PictureActions::dismissNotes);
    connect(&image, &TImage::pressed, this, &PictureActions::dismissNotes);
}

bool PictureActions::pictureReady() const {
    return !m_host.busy() && m_image.hasCanvas();
}

void PictureActions::updateActions() {
    m_menu->enablePictureItems(m_image.hasCanvas());
}

void PictureActions::dismissNotes() {
    m_image.setNote(TImage::Corner::topLeft, QString());
    m_image.setNote(TImage::Corner::bottomLeft, QString());
}

BackgroundWrite::Result
PictureActions::writeInBackground(const QString& label, const std::string& path,
                                  const std::function<void(OutputFile&)>& produce) {
    return writeInBackground(label, path, 0,
                             [&](OutputFile& file, const std::atomic<bool>&,
                                 std::atomic<std::uint64_t>&) { produce(file); });
}

BackgroundWrite::Result PictureActions::writeInBackground(const QString& label,
                                                          const std::string& path,
                                                          std::uint64_t expected,
                                                          const BackgroundWrite::Produce& produce) {
    if (m_write) {
        BackgroundWrite::Result busy;
        busy.status = BackgroundWrite::Result::Status::stopped;
        return busy;
    }
    BackgroundWrite write(m_window, label, path, expected, produce);
    m_write = &write;
    m_model.setWriting(true);
    BackgroundWrite::Result result = write.run();
    m_model.setWriting(false);
    m_write = nullptr;
    // The progress window had the keys; without a window manager nobody
    // hands them back.
    takeKeysBack();
    if (std::exchange(m_closeAfter, false))
        QMetaObject::invokeMethod(&m_window, &QWidget::close, Qt::QueuedConnection);
    else if (m_host.written)
        QMetaObject::invokeMethod(this, m_host.written, Qt::QueuedConnection);
    return result;
}

void PictureActions::closeAfterWrite() {
    m_closeAfter = true;
    if (m_write) m_write->stop();
}

void PictureActions::takeKeysBack() {
    if (m_window.isVisible() && !QApplication::activeModalWidget() &&
        !QApplication::activePopupWidget() && QApplication::activeWindow() != &m_window)
        m_window.activateWindow();
}

void PictureActions::offerSession(std::function<std::string()> script) {
    if (m_session) return;
    m_session = std::move(script);
    auto* item = new QAction(QString::fromUtf8("Uložiť záznam u&dalostí…"), m_menu->menu());
    item->setObjectName("saveSession");
    item->setStatusTip(QString::fromUtf8("Uloží, čo ste v okne robili (klávesy, kliknutia, čas, "
                                         "odpovede), ako skript pre ROBOT_EVENTS"));
    connect(item, &QAction::triggered, this, [this] { m_host.guard([this] { saveSession(); }); });
    m_menu->menu()->insertAction(m_menu->copy(), item);
}

// The session so far; replayed by ROBOT_EVENTS it gives the picture the
// window has now.
void PictureActions::saveSession() {
    if (!m_session || m_write) return;
    const QString proposed =
        QDir(folderToSaveIn(m_host.folder(), QStandardPaths::DocumentsLocation))
            .absoluteFilePath(m_host.name() + ".events");
    const std::optional<QString> chosen = m_services.chooseSession(&m_window, proposed);
    if (!chosen || chosen->isEmpty()) return;
    const std::string path = chosen->toStdString();
    const std::string script = m_session();
    const auto result =
        writeInBackground(QString::fromUtf8("Ukladám záznam udalostí…"), path,
                          [&](OutputFile& file) { file.write(script.data(), script.size()); });
    if (result.status == BackgroundWrite::Result::Status::failed)
        warnWriteFailed(QString::fromUtf8("Záznam udalostí sa nepodarilo uložiť."), QString(), path,
                        result);
    sayWritten(path, result);
}

void PictureActions::save() {
    if (!pictureReady() || m_write) return;
    const QString proposed = QDir(folderToSaveIn(m_host.folder(), QStandardPaths::PicturesLocation))
                                 .absoluteFilePath(m_host.name() + ".png");
    const auto choice = m_services.choosePicture(&m_window, proposed);
    if (!choice || choice->path.isEmpty()) return;
    const std::string path = choice->path.toStdString();
    // The name's own kind decides; without one, the filter does.
    const PictureKind kind =
        pictureKindOf(path).value_or(choice->svgFilter ? PictureKind::svg : PictureKind::png);
    // What the writer reads stays as it is while the window goes on.
    // A drawing of more than thin black lines goes into an SVG as its picture.
    const bool vector = kind == PictureKind::svg && m_model.linesAreWhole();
    const SvgLines* lines = vector ? m_model.linesShown() : nullptr;
    if (vector && !lines) return;
    const QImage picture = m_image.picture();
    const std::string kept = m_host.kept();
    const auto result = writeInBackground("Ukladám obrázok…", path, [&](OutputFile& file) {
        BackgroundWrite::refuseCommandFile(path, kept);
        writePicture(kind, PictureSource{picture, lines, {}}, file);
    });
    if (result.status == BackgroundWrite::Result::Status::failed)
        warnWriteFailed("Obrázok sa nepodarilo uložiť.", overCommandFile, path, result);
    sayWritten(path, result);
}

// The drawing growing, as an animated GIF: its frames are drawn on the
// area, frozen meanwhile, between the window's events, and written by the
// write's thread as they come.
void PictureActions::saveAnimation() {
    if (!m_model.canGrow() || m_write || m_host.busy()) return;
    const QString proposed = QDir(folderToSaveIn(m_host.folder(), QStandardPaths::PicturesLocation))
                                 .absoluteFilePath(m_host.name() + ".gif");
    const auto choice = m_services.chooseAnimation(&m_window, proposed, Growing::defaultSeconds);
    if (!choice || choice->path.isEmpty()) return;
    const std::string path = choice->path.toStdString();
    const std::unique_ptr<Growing> growth = m_model.growth(choice->seconds);
    if (!growth) return;
    const QImage shown = m_image.picture().copy();
    m_image.freeze();
    FrameQueue queue;
    QTimer drawing;
    connect(&drawing, &QTimer::timeout, this, [&] {
        // A full queue is left to the writer: the window goes on meanwhile.
        if (queue.full()) return drawing.setInterval(5);
        drawing.setInterval(0);
        try {
            const auto frame = growth->next(m_image.surface());
            if (!frame) {
                drawing.stop();
                return queue.end();
            }
            const QRect part = frame->part();
            queue.push({m_image.picture().copy(part), part.topLeft(), frame->delay});
        } catch (const std::exception& error) {
            drawing.stop();
            queue.end(error.what());
        }
    });
    drawing.start(0);
    const std::string kept = m_host.kept();
    const auto& gate = m_services.writeGate;
    const auto result = writeInBackground(
        "Ukladám animáciu…", path, std::uint64_t(growth->frames()),
        [&](OutputFile& file, const std::atomic<bool>& stop, std::atomic<std::uint64_t>& written) {
            BackgroundWrite::refuseCommandFile(path, kept);
            PictureSource source{shown, nullptr, [&]() -> std::optional<PictureFrame> {
                                     if (written > 0 && gate) gate(written);
                                     auto frame = queue.pop(stop);
                                     if (!frame) return std::nullopt;
                                     ++written;
                                     return PictureFrame{frame->part, frame->part.rect(),
                                                         frame->place, frame->delay};
                                 }};
            writePicture(PictureKind::gif, source, file);
        });
    drawing.stop();
    m_image.Canvas().Restore(shown);
    m_image.thaw();
    if (result.status == BackgroundWrite::Result::Status::failed)
        warnWriteFailed("Animáciu sa nepodarilo uložiť.",
                        "ktorý robot kreslí: animácia by ho prepísala.", path, result);
    sayWritten(path, result);
}

// Where a file was written, over the area, its folder in the note's tip.
void PictureActions::sayWritten(const std::string& path, const BackgroundWrite::Result& result) {
    if (result.status == BackgroundWrite::Result::Status::written) sayWritten(path);
}

void PictureActions::sayWritten(const std::string& path) {
    const QFileInfo written(QString::fromStdString(path));
    // The folder in the tip, or the whole path where the note leaves out
    // the name's middle.
    const QString name = shownName(written.fileName());
    m_image.setNote(TImage::Corner::topLeft, QString("Uložené: %1").arg(name),
                    name == wholeName(written.fileName())
                        ? QDir::toNativeSeparators(written.absolutePath())
                        : wholeName(QDir::toNativeSeparators(written.absoluteFilePath())));
}

// The box after a failed write: the command file it would have written
// over, or the system's reason.
void PictureActions::warnWriteFailed(const QString& failed, const QString& overWhat,
                                     const std::string& path,
                                     const BackgroundWrite::Result& result) {
    m_services.showWarning(failed + "\n\n" + BackgroundWrite::failureText(path, result, overWhat));
}

void PictureActions::copy() {
    if (!pictureReady()) return;
    QGuiApplication::clipboard()->setImage(m_image.picture());
}

void PictureActions::print() {
    if (!pictureReady() || m_write) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_host.name());
    // A picture wider than high fills a page turned the same way.
    const QImage& picture = m_image.picture();
    printer.setPageOrientation(picture.width() > picture.height() ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait);
    if (!m_services.choosePrinter(printer, &m_window)) return;
    // A drawing of lines is printed as its lines, sharp on any page.
    const SvgLines* lines = m_model.linesAreWhole() ? m_model.linesShown() : nullptr;
    const QString target = printer.outputFileName();
    if (printer.outputFormat() != QPrinter::PdfFormat || target.isEmpty()) {
        if (!::printPicture(printer, m_image.picture(), lines))
            m_services.showWarning("Obrázok sa nepodarilo vytlačiť.");
        return;
    }
    // A PDF is made in a folder of the program's own, then written where
    // it was asked for as a picture is saved: never half, and every failure said.
    QTemporaryDir scratch;
    const QString made = scratch.filePath("print.pdf");
    printer.setOutputFileName(made);
    QFile pdf(made);
    if (!scratch.isValid() || !::printPicture(printer, m_image.picture(), lines) ||
        !pdf.open(QIODevice::ReadOnly)) {
        m_services.showWarning("Obrázok sa nepodarilo vytlačiť.");
        return;
    }
    const QByteArray bytes = pdf.readAll();
    pdf.close();
    const std::string path = target.toStdString();
    const std::string kept = m_host.kept();
    const auto result = writeInBackground("Tlačím do súboru…", path, [&](OutputFile& file) {
        BackgroundWrite::refuseCommandFile(path, kept);
        file.write(bytes.constData(), std::size_t(bytes.size()));
    });
    if (result.status == BackgroundWrite::Result::Status::failed)
        warnWriteFailed("Obrázok sa nepodarilo vytlačiť.", overCommandFile, path, result);
    sayWritten(path, result);
}

void PictureActions::showRobot() {
    const auto& robot = m_model.robot();
    if (m_menu->showRobot()->isChecked() && robot)
        m_image.setMarker(TImage::Marker{robot->x, robot->y, robot->heading});
    else
        m_image.setMarker(std::nullopt);
}

// The drawing's timeline is gone: nothing to walk or animate.
void PictureActions::forgetTimeline() {
    {
        const QSignalBlocker quiet(m_menu->timeline());
        m_menu->timeline()->setChecked(false);
    }
    m_menu->timeline()->setEnabled(false);
    m_menu->saveAnimation()->setEnabled(false);
    showBar(false);
}

void PictureActions::timelineReady(bool whole) {
    m_menu->timeline()->setEnabled(true);
    if (!whole) return;
    m_menu->saveAnimation()->setEnabled(true);
    // Shown during the drawing, the bar now walks the whole picture.
    if (m_menu->timeline()->isChecked())
        QMetaObject::invokeMethod(
            this, [this] { m_host.guard([&] { showTimeline(m_menu->timeline()->isChecked()); }); },
            Qt::QueuedConnection);
}

// During a paced drawing the bar follows the drawing over the file's
// letters, and moving the handle moves the drawing; after a drawing it walks
// the kept timeline.
void PictureActions::showTimeline(bool shown) {
    if (!shown) {
        m_model.closeTimeline();
        return showBar(false);
    }
    const std::optional<std::uint64_t> letters = m_host.openTimeline();
    if (!letters) {
        const QSignalBlocker quiet(m_menu->timeline());
        m_menu->timeline()->setChecked(false);
        return;
    }
    m_bar->setLetters(*letters);
    showBar(true);
    if (m_model.following())
        m_bar->setPlace(m_model.followed());
    else
        showLetter(m_model.shownLetter());
}

// The bar and its keys; the area's bottom note stands above it.
void PictureActions::showBar(bool shown) {
    // Shown, the handle has the focus; hidden, the focus goes back.
    QWidget* handle = m_bar->handle();
    if (shown && m_bar->isHidden()) m_focusBeforeBar = QApplication::focusWidget();
    if (!shown && handle->hasFocus() && m_focusBeforeBar && m_focusBeforeBar->isVisible() &&
        m_focusBeforeBar->isEnabled())
        m_focusBeforeBar->setFocus();
    if (shown) m_bar->place();
    m_bar->setVisible(shown);
    if (shown) handle->setFocus();
    m_menu->enableMoves(shown);
    m_image.setBottomInset(shown ? m_bar->height() : 0);
}

void PictureActions::moveTimeline(PictureMenu::Move move) {
    const std::uint64_t at = m_model.following() ? m_bar->letter() : m_model.shownLetter();
    if (const auto to = m_model.target(move, at)) showLetter(*to);
}

// The area holds the picture after that letter, so that saving, copying and
// printing keep what is shown; the marker stands where the robot stood.
void PictureActions::showLetter(std::uint64_t letter) {
    m_model.show(letter);
    m_image.repaintChanged();
}
