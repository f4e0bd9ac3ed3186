#include "program/ProgramEvents.h"

#include "api/pace.h"
#include "platform/Conversions.h"
#include "platform/Image.h"
#include "platform/ShownName.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
QString number(double value) {
    return QString::fromStdString(FloatToStr(value));
}
} // namespace

ProgramEvents::ProgramEvents(Runner runner) : m_runner(std::move(runner)) {}

ProgramEvents::~ProgramEvents() {
    stopListening();
}

void ProgramEvents::onKey(const QString& name, std::function<void()> handler) {
    if (handler)
        m_keys[name] = std::move(handler);
    else
        m_keys.erase(name);
}

void ProgramEvents::onClick(std::function<void(double, double)> handler) {
    m_click = std::move(handler);
}

void ProgramEvents::onTimer(std::int64_t milliseconds, std::function<void()> handler) {
    m_timer = std::move(handler);
    m_period = milliseconds;
    m_due = m_now + milliseconds;
    schedule();
}

void ProgramEvents::stopTimer() {
    m_timer = nullptr;
    schedule();
}

// Each handler is called through a copy: it may replace itself.
void ProgramEvents::run(const QString& label, const std::function<void()>& handler) {
    ++m_running;
    struct Done {
        ProgramEvents& events;
        ~Done() {
            --events.m_running;
            events.schedule();
        }
    } done{*this};
    m_runner(label, handler);
}

bool ProgramEvents::key(const QString& name) {
    const auto found = m_keys.find(name);
    if (inHandler() || m_held || found == m_keys.end()) return false;
    catchUp();
    recordEvent(SessionEvent::of(SessionEvent::Kind::key, name));
    const std::function<void()> handler = found->second;
    run(QString::fromUtf8("kláves %1").arg(name), handler);
    return true;
}

bool ProgramEvents::click(double x, double y) {
    if (inHandler() || m_held || !m_click) return false;
    catchUp();
    SessionEvent event = SessionEvent::of(SessionEvent::Kind::click);
    event.x = x, event.y = y;
    recordEvent(event);
    const std::function<void(double, double)> handler = m_click;
    run(QString::fromUtf8("kliknutie x %1 y %2").arg(number(x), number(y)),
        [&handler, x, y] { handler(x, y); });
    return true;
}

// The timer at its time: the clock stands there while its handler runs.
void ProgramEvents::fire() {
    m_now = m_due;
    m_due += m_period;
    const std::function<void()> handler = m_timer;
    run(QString::fromUtf8("časovač %1 ms").arg(grouped(std::uint64_t(m_now))), handler);
}

void ProgramEvents::wait(std::int64_t milliseconds) {
    const std::int64_t until = m_now + milliseconds;
    while (m_timer && m_due <= until)
        fire();
    m_now = std::max(m_now, until);
}

void ProgramEvents::replay(const std::vector<SessionEvent>& events) {
    for (const SessionEvent& event : events) {
        switch (event.kind) {
        case SessionEvent::Kind::key:
            key(event.text);
            break;
        case SessionEvent::Kind::click:
            click(event.x, event.y);
            break;
        case SessionEvent::Kind::wait:
            wait(event.milliseconds);
            break;
        case SessionEvent::Kind::answer:
            break;
        }
    }
}

std::optional<SessionEvent> ProgramEvents::takeAnswer() {
    if (m_answers.empty()) return std::nullopt;
    SessionEvent answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void ProgramEvents::recordAnswer(const QString& text) {
    if (!m_recording) return;
    SessionEvent event = SessionEvent::of(SessionEvent::Kind::answer, text);
    m_recorded.push_back(event);
}

// The time passed since the last event recorded, as a wait (of 0 when none,
// which a script leaves out).
SessionEvent ProgramEvents::waitSinceRecorded() const {
    SessionEvent wait = SessionEvent::of(SessionEvent::Kind::wait);
    wait.milliseconds = m_now - m_recordedAt;
    return wait;
}

void ProgramEvents::recordEvent(SessionEvent event) {
    if (!m_recording) return;
    if (m_now > m_recordedAt) m_recorded.push_back(waitSinceRecorded());
    m_recordedAt = m_now;
    m_recorded.push_back(std::move(event));
}

std::vector<SessionEvent> ProgramEvents::recorded() const {
    std::vector<SessionEvent> events = m_recorded;
    if (m_now > m_recordedAt) events.push_back(waitSinceRecorded());
    return events;
}

// --- In the window ---------------------------------------------------------

void ProgramEvents::listen(TImage& image, PaceClock& clock) {
    stopListening();
    m_image = &image;
    // The program's clock goes on from where it stood.
    m_clock = &clock;
    m_origin = wallMilliseconds() - m_now;
    image.installEventFilter(this);
    m_ticker = new QTimer(this);
    m_ticker->setSingleShot(true);
    m_ticker->setTimerType(Qt::PreciseTimer);
    connect(m_ticker, &QTimer::timeout, this, [this] { tick(); });
    schedule();
}

void ProgramEvents::stopListening() {
    if (!m_image) return;
    catchUp();
    m_image->removeEventFilter(this);
    delete m_ticker;
    m_ticker = nullptr;
    m_image = nullptr;
    m_clock = nullptr;
}

void ProgramEvents::hold(bool held) {
    if (held == m_held) return;
    if (held) catchUp();
    m_held = held;
    if (!held && m_clock) m_origin = wallMilliseconds() - m_now;
    schedule();
}

std::int64_t ProgramEvents::wallMilliseconds() const {
    return std::int64_t(std::floor(m_clock->seconds() * 1000));
}

std::int64_t ProgramEvents::wallNow() const {
    return wallMilliseconds() - m_origin;
}

// Time the wall has passed is the program's too, up to the timer's next
// firing: that firing is the next thing to happen on the program's clock.
void ProgramEvents::catchUp() {
    if (!m_clock || m_held) return;
    const std::int64_t wall = wallNow();
    if (!m_timer || m_due > wall) m_now = std::max(m_now, wall);
}

// At most one firing a tick: a handler slower than its period lets the
// window's own events through between its calls.
void ProgramEvents::tick() {
    if (!m_clock || inHandler() || m_held) return;
    if (m_timer && m_due <= wallNow())
        fire();
    else
        catchUp();
    schedule();
}

void ProgramEvents::schedule() {
    if (!m_ticker || inHandler()) return;
    if (!m_timer || m_held) return m_ticker->stop();
    const std::int64_t wait = std::max<std::int64_t>(0, m_due - wallNow());
    m_ticker->start(int(std::min<std::int64_t>(wait, 1 << 30)));
}

bool ProgramEvents::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_image) return false;
    if (event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        return key(keyNameOf(*press));
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) return false;
        const QPointF at = m_image->toRaster(press->position());
        click(std::floor(at.x()), std::floor(at.y()));
        // The area's own use of the button (dragging a magnified view) too.
        return false;
    }
    return false;
}
