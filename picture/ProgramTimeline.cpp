#include "picture/ProgramTimeline.h"

#include "platform/CanvasLog.h"
#include "platform/Surface.h"

#include <algorithm>
#include <new>

ProgramTimeline::ProgramTimeline(const CanvasLog& log, TSurface& surface) : m_log(log) {
    if (cut()) {
        m_whole = surface.picture().copy();
        if (m_whole.isNull()) throw std::bad_alloc();
    }
    clear(surface);
    m_kept.push_back({0, QImage()});
    const std::size_t pictureBytes = std::size_t(surface.picture().sizeInBytes());
    const std::size_t most = std::max<std::size_t>(
        1, std::min(mostPictures, budget / std::max<std::size_t>(pictureBytes, 1)));
    const std::uint64_t all = log.marks();
    const std::uint64_t interval = std::max(shortest, all / most + 1);
    TCanvas& canvas = surface.Canvas();
    std::uint64_t drawn = 0;
    // Pictures are kept between operations, where a timeline stops.
    log.replaySteps(canvas, [&](const CanvasLog::Step& step) {
        drawn = step.marks;
        if (drawn - m_kept.back().marks >= interval && m_kept.size() < most) {
            QImage picture = surface.picture().copy();
            // A picture less is slower to walk to, never wrong.
            if (!picture.isNull()) m_kept.push_back({drawn, std::move(picture)});
        }
    });
    if (cut())
        surface.Canvas().Restore(m_whole);
    else
        log.replay(canvas, drawn, all);
}

std::uint64_t ProgramTimeline::lettersOf(const CanvasLog& log) {
    return log.steps() + (log.steps() < log.operations() ? 1 : 0);
}

bool ProgramTimeline::cut() const {
    return m_log.steps() < m_log.operations();
}

std::uint64_t ProgramTimeline::marksAfter(std::uint64_t operations) const {
    if (operations == 0) return 0;
    if (operations > m_log.steps() || (operations == m_log.steps() && !cut())) return m_log.marks();
    return m_log.step(operations - 1).marks;
}

RobotPose ProgramTimeline::poseAfter(std::uint64_t operations) const {
    if (operations > m_log.steps()) {
        const CanvasLog::Step& s = m_log.lastPose();
        return {s.x, s.y, s.heading};
    }
    const CanvasLog::Step s =
        operations == 0 || m_log.steps() == 0 ? m_log.start() : m_log.step(operations - 1);
    return {s.x, s.y, s.heading};
}

void ProgramTimeline::clear(TSurface& surface) {
    TCanvas& canvas = surface.Canvas();
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.FillRect(surface.ClientRect());
}

RobotPlace ProgramTimeline::show(TSurface& surface, std::uint64_t upto, bool fromStart) const {
    upto = std::min(upto, letters());
    if (upto > m_log.steps()) {
        // The whole picture, beyond what the log kept.
        surface.Canvas().Restore(m_whole);
        return {upto, -1, poseAfter(upto), std::nullopt};
    }
    const std::uint64_t marks = marksAfter(upto);
    std::uint64_t from = 0;
    auto kept = std::upper_bound(m_kept.begin(), m_kept.end(), marks,
                                 [](std::uint64_t m, const Kept& k) { return m < k.marks; });
    --kept; // the first is kept at 0
    if (fromStart || kept->picture.isNull()) {
        clear(surface);
    } else {
        surface.Canvas().Restore(kept->picture);
        from = kept->marks;
    }
    m_log.replay(surface.Canvas(), from, marks);
    return {upto, -1, poseAfter(upto), std::nullopt};
}

void ProgramTimeline::extend(TSurface& surface, std::uint64_t from, std::uint64_t to) const {
    if (cut() && to > m_log.steps()) return void(show(surface, to));
    m_log.replay(surface.Canvas(), marksAfter(from), marksAfter(to));
}

std::uint64_t ProgramTimeline::stepForward(std::uint64_t at) const {
    return std::min(at + 1, letters());
}
