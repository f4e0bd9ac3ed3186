#include "pass/Growth.h"

#include <new>

#include "pass/LetterScan.h"
#include "pass/ProgramTimeline.h"
#include "platform/Errors.h"
#include "platform/Surface.h"
#include "platform/TextFile.h"
#include "replay/Replay.h"
#include "turtle/Letters.h"
#include "turtle/RobotUnit.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {
// The letters from `offset` up to and with the `steps`-th F from there, and
// the byte after it.
struct Reach {
    std::uint64_t letters = 0;
    std::int64_t offset = 0;
    bool found = false;
};
Reach reachSteps(const std::string& path, std::int64_t offset, std::uint64_t steps,
                 ReadMonitor* monitor) {
    Reach reach{0, offset, steps == 0};
    if (reach.found) return reach;
    std::uint64_t seen = 0;
    scanLetters(
        path, offset, 0,
        [&](std::uint64_t n, char c, std::int64_t after) {
            if (letterOf(c) != Letter::step || ++seen < steps) return true;
            reach = {n, after, true};
            return false;
        },
        monitor);
    return reach;
}

// The smallest rectangle holding every pixel that differs.
QRect changedBetween(const QImage& before, const QImage& after) {
    int top = -1, bottom = -1, left = after.width(), right = -1;
    const std::size_t rowBytes = std::size_t(after.width()) * sizeof(QRgb);
    for (int y = 0; y < after.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        if (std::memcmp(a, b, rowBytes) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int x = 0;
        while (a[x] == b[x])
            ++x;
        left = std::min(left, x);
        x = after.width() - 1;
        while (a[x] == b[x])
            --x;
        right = std::max(right, x);
    }
    if (top < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

Growth::Growth(const TimelineStart& start, double seconds)
    : m_start(start), m_total(start.steps),
      m_growing(std::max(1, int(std::lround(seconds * framesPerSecond)))), m_at{0, 0,
                                                                                start.values.start,
                                                                                std::nullopt} {
    checkStamp(m_start.file, m_start.stamp);
}

Growth::Growth(const ProgramTimeline& program, double seconds)
    : m_program(&program), m_total(program.letters()),
      m_growing(std::max(1, int(std::lround(seconds * framesPerSecond)))) {}

std::uint64_t Growth::stepsAt(int frame) const {
    using Wide = unsigned __int128;
    return std::uint64_t((Wide(m_total) * Wide(frame) + Wide(m_growing - 1)) / Wide(m_growing));
}

std::optional<GrowthFrame> Growth::next(TSurface& surface, ReadMonitor* monitor) {
    if (m_next > m_growing) return std::nullopt;
    requireRobotSurface(surface);
    if (!m_program) checkStamp(m_start.file, m_start.stamp);
    const int frame = m_next++;
    GrowthFrame made;
    made.delay = frame == m_growing ? lastDelay : frameDelay;
    if (frame == 0) {
        // A program's area is white whatever brush it left.
        if (m_program) {
            surface.Canvas().Brush.Color = clWhite;
            surface.Canvas().Brush.Style = TBrushStyle::bsSolid;
        }
        surface.Canvas().FillRect(surface.ClientRect());
        m_before = surface.picture().copy();
        if (m_before.isNull()) throw std::bad_alloc();
        made.changed = m_before.rect();
        return made;
    }
    if (m_program) {
        // The last picture has every mark, those after the last operation too.
        const std::uint64_t to = frame == m_growing ? m_program->letters() + 1 : stepsAt(frame);
        m_program->extend(surface, m_at.letter, to);
        m_at.letter = std::min(to, m_program->letters());
    } else {
        advance(frame, monitor);
    }
    made.letter = m_at.letter;
    const QImage& now = surface.picture();
    made.changed = changedBetween(m_before, now);
    const QRect& r = made.changed;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(m_before.scanLine(y) + std::size_t(r.left()) * sizeof(QRgb),
                    now.constScanLine(y) + std::size_t(r.left()) * sizeof(QRgb),
                    std::size_t(r.width()) * sizeof(QRgb));
    return made;
}

// A file's replay on to the picture of this frame.
void Growth::advance(int frame, ReadMonitor* monitor) {
    // The last picture has every letter, the turns after the last F too.
    std::uint64_t letters = m_start.letters - m_at.letter;
    std::int64_t offset = -1;
    const std::uint64_t steps = stepsAt(frame);
    if (frame < m_growing) {
        const Reach reach = reachSteps(m_start.file, m_at.offset, steps - m_steps, monitor);
        if (!reach.found) throw EInOutError(fileChangedText);
        letters = reach.letters, offset = reach.offset;
    }
    if (letters > 0) {
        const RobotPlace reached = resume(m_start, m_at, letters, monitor);
        if (reached.letter != m_at.letter + letters) throw EInOutError(fileChangedText);
        m_at = {reached.letter, offset >= 0 ? offset : m_at.offset, reached.pose, std::nullopt};
    }
    m_steps = steps;
}
