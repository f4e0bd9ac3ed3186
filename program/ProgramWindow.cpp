#include "program/ProgramWindow.h"

#include "picture/ProgramModel.h"
#include "platform/CanvasLog.h"
#include "platform/DesignScroller.h"
#include "platform/Image.h"
#include "platform/ShownName.h"
#include "program/ProgramWatch.h"
#include "program/ProgramWords.h"
#include "view/PictureActions.h"
#include "view/TimelineBar.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>

namespace {
// Whether any pixel of the picture is not white.
bool anyInk(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (row[x] != qRgb(255, 255, 255)) return true;
    }
    return false;
}
} // namespace

ProgramWindow::ProgramWindow(int width, int height, QString name, PictureServices services,
                             bool headless)
    : m_services(std::move(services)), m_name(shownName(name)), m_headless(headless),
      m_image(new TImage(this)) {
    setWindowTitle(name);
    m_image->setObjectName("Image1");
    m_image->setGeometry(0, 0, width, height);
    resize(width, height);
    // A larger window shows the picture larger, a smaller one smaller, the
    // raster staying the program's size.
    m_scroller = new DesignScroller(*this, QSize(width, height));
    m_image->setRasterSize(m_image->size());
    m_scroller->growWith(m_image);
    m_model = std::make_unique<ProgramModel>(m_image->surface());
    PictureActions::Host host;
    host.name = [name] { return name; };
    host.folder = [] { return QDir::currentPath(); };
    host.kept = [] { return std::string(); };
    host.busy = [this] { return m_watch && (m_watch->pacing() || m_watch->drawing()); };
    host.guard = [this](const std::function<void()>& handler) { guard(handler); };
    host.openTimeline = [this] { return openTimeline(); };
    host.speed = [this](Pace pace) { m_watch->setPace(pace); };
    m_actions = new PictureActions(*this, *m_image, *m_model, m_services, std::move(host));
    m_actions->bar().countOperations();
    m_actions->bar().setEventOf(
        [this](std::uint64_t operation) { return m_model->eventOf(operation); });
    m_image->setAccessibleName(QString("Kresliaca plocha programu %1").arg(m_name));
    m_image->setAccessibleDescription(
        "Obrázok, ktorý program nakreslil. Pravé tlačidlo myši alebo kláves Menu otvorí "
        "ponuku: uložiť obrázok alebo animáciu, kopírovať alebo vytlačiť obrázok, rýchlosť "
        "kreslenia, robot, časová os, pôvodná veľkosť.");
    m_image->setToolTip("Pravé tlačidlo myši: uložiť, kopírovať alebo vytlačiť obrázok, "
                        "rýchlosť kreslenia, robot, časová os, pôvodná veľkosť");
    // The area is all there is: it has the keys, for the menu key and the
    // timeline's.
    m_image->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_image);
    m_image->setFocus();
}

ProgramWindow::~ProgramWindow() = default;

void ProgramWindow::guard(const std::function<void()>& handler) {
    runGuarded(handler, m_services.errorBox);
}

void ProgramWindow::startDrawing() {
    if (!m_watch)
        m_watch = std::make_unique<ProgramWatch>(
            ProgramWatch::Parts{*this, *m_image, *m_model, m_actions->menu(), m_services, m_name},
            m_headless);
    m_watch->start();
    m_actions->updateActions();
}

void ProgramWindow::endDrawing() {
    m_watch->end();
    m_actions->updateActions();
}

void ProgramWindow::startHandler(const QString& label) {
    m_watch->start(true);
    m_model->markEvent(label);
    m_actions->updateActions();
}

void ProgramWindow::endHandler() {
    m_model->markEvent(QString());
    endDrawing();
}

void ProgramWindow::explain() {
    const CanvasLog* log = m_model->log();
    if (log && log->drewMarks() && !anyInk(m_image->picture()))
        m_image->setNote(TImage::Corner::topLeft, programWords::outside(m_name));
}

void ProgramWindow::setPace(Pace pace) {
    m_actions->menu().showPace(pace);
    m_watch->setPace(pace);
}

void ProgramWindow::setShowRobot(bool shown) {
    m_actions->menu().showRobot()->setChecked(shown);
}

// A timeline that could not keep every operation says so.
std::optional<std::uint64_t> ProgramWindow::openTimeline() {
    const std::optional<std::uint64_t> letters = m_model->openTimeline();
    if (const CanvasLog* log = m_model->log(); letters && log && log->steps() < log->operations())
        m_image->setNote(TImage::Corner::topLeft,
                         programWords::timelineCut(log->steps(), log->operations(), log->budget()));
    return letters;
}

void ProgramWindow::closeEvent(QCloseEvent* event) {
    // A program's own code may never come back to the window: its close
    // box ends it, whatever it is doing.
    if (m_watch && m_watch->drawing()) ProgramWatch::endProcess(0);
    if (m_actions->writing()) {
        m_actions->closeAfterWrite();
        event->ignore();
        return;
    }
    TForm::closeEvent(event);
}
