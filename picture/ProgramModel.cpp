#include "picture/ProgramModel.h"

#include "picture/ProgramGrowth.h"
#include "picture/ProgramTimeline.h"
#include "platform/CanvasLog.h"
#include "platform/Surface.h"
#include "platform/SvgLines.h"
#include "turtle/KeptOperations.h"

#include <algorithm>

ProgramModel::ProgramModel(TSurface& surface, QObject* parent)
    : ShownDrawing(parent), m_surface(surface), m_lines(std::make_unique<SvgLines>()) {}

ProgramModel::~ProgramModel() {
    if (drawing()) m_surface.setLog(nullptr);
}

CanvasLog& ProgramModel::start() {
    if (m_log) {
        // Drawing again after the window was shown: on the whole picture,
        // kept on in the same log.
        if (m_timeline) m_timeline->show(m_surface, m_timeline->letters());
        m_timeline.reset();
        m_shownLines.forget();
        m_ended = false;
        hold(m_timelineOpen, false);
        emit timelineForgotten();
    } else {
        m_log = std::make_unique<CanvasLog>();
        keepRobotOperations(*m_log);
    }
    m_lines->attach(m_surface.Canvas());
    m_surface.setLog(m_log.get());
    return *m_log;
}

void ProgramModel::end() {
    if (!drawing()) return;
    m_surface.setLog(nullptr);
    m_lines->detach();
    m_ended = true;
    if (m_log->operations() == 0) return;
    const CanvasLog::Step& last = m_log->lastPose();
    m_robot = RobotPose{last.x, last.y, last.heading};
    m_shownLetter = m_linesLetter = ProgramTimeline::lettersOf(*m_log);
    emit robotMoved();
    emit timelineReady(true);
}

bool ProgramModel::linesAreWhole() const {
    return !m_log || m_log->onlyThinBlackLines();
}

bool ProgramModel::canGrow() const {
    return m_ended && m_log->operations() > 0;
}

const ProgramTimeline& ProgramModel::timeline() {
    if (!m_timeline) m_timeline = std::make_unique<ProgramTimeline>(*m_log, m_surface);
    return *m_timeline;
}

std::unique_ptr<Growing> ProgramModel::growth(double seconds) {
    if (!canGrow()) return nullptr;
    return std::make_unique<ProgramGrowth>(timeline(),
                                           std::clamp(seconds, 0.04, Growing::longestSeconds));
}

std::optional<std::uint64_t> ProgramModel::openTimeline() {
    if (!canGrow()) return std::nullopt;
    const std::uint64_t letters = timeline().letters();
    hold(m_timelineOpen, true);
    return letters;
}

void ProgramModel::closeTimeline() {
    hold(m_timelineOpen, false);
}

void ProgramModel::setWriting(bool writing) {
    hold(m_writing, writing);
}

void ProgramModel::hold(bool& what, bool now) {
    const bool before = held();
    what = now;
    if (held() != before) emit heldChanged(held());
}

std::optional<std::uint64_t> ProgramModel::target(TimelineMove move, std::uint64_t at) {
    if (!m_timeline) return std::nullopt;
    const ProgramTimeline& t = *m_timeline;
    return movedTo(
        move, at, t.letters(), [&](std::uint64_t from) { return t.stepBack(from); },
        [&](std::uint64_t from) { return t.stepForward(from); });
}

void ProgramModel::show(std::uint64_t step) {
    if (!m_timeline) return;
    const RobotPlace place = m_timeline->show(m_surface, step);
    m_shownLetter = place.letter;
    m_robot = place.pose;
    emit placeShown(place);
    emit robotMoved();
}

const SvgLines* ProgramModel::linesShown() {
    // The lines of a picture the timeline shows are those up to its
    // operation.
    if (!m_timeline || m_shownLetter == m_linesLetter) return m_lines.get();
    return m_shownLines.at(m_shownLetter, m_surface,
                           [this] { m_timeline->show(m_surface, m_shownLetter, true); });
}

void ProgramModel::markEvent(const QString& label) {
    const std::uint64_t from = m_log ? m_log->operations() : 0;
    if (!m_events.empty() && m_events.back().first == from)
        m_events.back().second = label;
    else if (!m_events.empty() || !label.isEmpty())
        m_events.emplace_back(from, label);
}

QString ProgramModel::eventOf(std::uint64_t operation) const {
    if (operation == 0) return QString();
    const auto after = std::upper_bound(
        m_events.begin(), m_events.end(), operation - 1,
        [](std::uint64_t at, const std::pair<std::uint64_t, QString>& e) { return at < e.first; });
    return after == m_events.begin() ? QString() : std::prev(after)->second;
}
