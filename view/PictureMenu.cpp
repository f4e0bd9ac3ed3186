#include "view/PictureMenu.h"

#include "view/Pace.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

PictureMenu::PictureMenu(QWidget& window, Handlers handlers)
    : QObject(&window), m_window(window), m_handlers(std::move(handlers)),
      m_menu(new QMenu(&window)) {
    addPictureItems();
    addWatchingItems();
    // From the keyboard the menu opens where the form says.
    QAction* menuKey = windowAction(
        QString(), {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    connect(menuKey, &QAction::triggered, this, [this] { popup(m_handlers.keyboardPlace()); });
}

// An action whose shortcuts work in the whole window.
QAction* PictureMenu::windowAction(const QString& text, const QList<QKeySequence>& keys) {
    auto* a = new QAction(text, &m_window);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    m_window.addAction(a);
    return a;
}

// The first part keeps the picture.
void PictureMenu::addPictureItems() {
    auto item = [this](const QString& text, const QKeySequence& key,
                       const std::function<void()>& handler) {
        QAction* a = windowAction(text, {key});
        m_menu->addAction(a);
        connect(a, &QAction::triggered, this, [handler] { handler(); });
        return a;
    };
    m_save = item("&Uložiť obrázok…", QKeySequence(Qt::CTRL | Qt::Key_S), m_handlers.save);
    m_saveAnimation = item("Uložiť &animáciu…", QKeySequence(), m_handlers.saveAnimation);
    m_saveAnimation->setEnabled(false);
    m_copy =
        item("&Kopírovať obrázok", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), m_handlers.copy);
    m_print = item("&Tlačiť…", QKeySequence(Qt::CTRL | Qt::Key_P), m_handlers.print);
}

// The second part is for watching it draw; the last item makes a figure
// from rules.
void PictureMenu::addWatchingItems() {
    m_menu->addSeparator();
    m_speedMenu = m_menu->addMenu("&Rýchlosť kreslenia");
    auto* speeds = new QActionGroup(this);
    // Ctrl+1 ... Ctrl+4 choose them, while a drawing is watched too.
    int key = Qt::Key_1;
    for (const PaceChoice& choice : paceChoices) {
        QAction* a =
            windowAction(QString::fromUtf8(choice.name), {QKeySequence(Qt::CTRL | Qt::Key(key++))});
        m_speedMenu->addAction(a);
        m_speeds << a;
        a->setCheckable(true);
        a->setChecked(choice.pace == Pace::instant);
        speeds->addAction(a);
        connect(a, &QAction::triggered, this,
                [this, pace = choice.pace] { m_handlers.speed(pace); });
    }
    m_showRobot = m_menu->addAction("Ukázať ro&bota");
    m_showRobot->setCheckable(true);
    connect(m_showRobot, &QAction::toggled, this, [this](bool on) { m_handlers.showRobot(on); });
    m_timeline = windowAction("Časová o&s", {QKeySequence(Qt::CTRL | Qt::Key_T)});
    m_timeline->setCheckable(true);
    m_timeline->setEnabled(false);
    m_menu->addAction(m_timeline);
    connect(m_timeline, &QAction::toggled, this, [this](bool on) { m_handlers.timeline(on); });
    for (auto [key, move] : {std::pair{QKeySequence(Qt::Key_Left), Move::stepBack},
                             std::pair{QKeySequence(Qt::Key_Right), Move::stepForward},
                             std::pair{QKeySequence(Qt::SHIFT | Qt::Key_Left), Move::tenthBack},
                             std::pair{QKeySequence(Qt::SHIFT | Qt::Key_Right), Move::tenthForward},
                             std::pair{QKeySequence(Qt::Key_Home), Move::start},
                             std::pair{QKeySequence(Qt::Key_End), Move::end}}) {
        QAction* a = windowAction(QString(), {key});
        a->setEnabled(false);
        m_moves << a;
        connect(a, &QAction::triggered, this, [this, move = move] { m_handlers.move(move); });
    }
    m_originalSize = windowAction("&Pôvodná veľkosť", {QKeySequence(Qt::CTRL | Qt::Key_0)});
    m_menu->addAction(m_originalSize);
    connect(m_originalSize, &QAction::triggered, this, [this] { m_handlers.originalSize(); });
    // A command file's items, for a window that draws one.
    if (m_handlers.follow) {
        m_followFile = m_menu->addAction("Prekresliť pri &zmene súboru");
        m_followFile->setCheckable(true);
        connect(m_followFile, &QAction::toggled, this, [this](bool on) { m_handlers.follow(on); });
    }
    if (m_handlers.rules) {
        m_menu->addSeparator();
        m_rules = windowAction("&Obrázok z pravidiel…", {QKeySequence(Qt::CTRL | Qt::Key_L)});
        m_menu->addAction(m_rules);
        connect(m_rules, &QAction::triggered, this, [this] { m_handlers.rules(); });
    }
    // Zooming around the area's centre, by the keyboard.
    m_zoomIn = windowAction(
        QString(), {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(m_zoomIn, &QAction::triggered, this, [this] { m_handlers.zoom(1); });
    m_zoomOut = windowAction(QString(), {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    connect(m_zoomOut, &QAction::triggered, this, [this] { m_handlers.zoom(-1); });
}

void PictureMenu::enablePictureItems(bool enabled) {
    for (QAction* a : {m_save, m_copy, m_print})
        a->setEnabled(enabled);
}

void PictureMenu::showPace(Pace pace) {
    for (std::size_t i = 0; i < paceChoices.size(); ++i)
        if (paceChoices[i].pace == pace) m_speeds[qsizetype(i)]->setChecked(true);
}

void PictureMenu::enableMoves(bool enabled) {
    for (QAction* a : m_moves)
        a->setEnabled(enabled);
}

void PictureMenu::popup(const QPoint& globalPos) {
    if (m_handlers.mayOpen && !m_handlers.mayOpen()) return;
    m_menu->popup(globalPos);
}
