/*
 * Rebuilds a program's drawing as it stood after a chosen number of robot operations by replaying
 * marks from a log. The constructor replays the whole log once and copies the surface at
 * intervals; show() then restores the last copy not beyond the wanted point and replays the marks
 * that remain. Operations are what callers count and marks are what the log replays, so
 * marksAfter() translates between them. The log is held by reference and read on each call.
 */
#include "pass/ProgramTimeline.h"

#include "platform/CanvasLog.h"
#include "platform/Surface.h"

#include <algorithm>

ProgramTimeline::ProgramTimeline(const CanvasLog& log, TSurface& surface) : m_log(log) {
    clear(surface);
    m_kept.push_back({0, surface.picture().copy()});
    // The pictures share the byte budget: at 1,920,000 bytes each, 48 MiB gives 26. One picture is
    // allowed even when it alone exceeds the budget, because show() needs the one at 0.
    const std::size_t pictureBytes = std::size_t(surface.picture().sizeInBytes());
    const std::size_t most = std::max<std::size_t>(
        1, std::min(mostPictures, budget / std::max<std::size_t>(pictureBytes, 1)));
    const std::uint64_t all = log.marks();
    // Adding 1 after the division makes the interval exceed all / most, so the pictures reach the
    // end of the log: 1,000,000 marks and 200 pictures give 5001.
    const std::uint64_t interval = std::max(shortest, all / most + 1);
    TCanvas& canvas = surface.Canvas();
    std::uint64_t drawn = 0;
    // Pictures are kept between operations, where a timeline stops.
    log.forEachStep([&](const CanvasLog::Step& step) {
        log.replay(canvas, drawn, step.marks);
        drawn = step.marks;
        if (drawn - m_kept.back().marks >= interval && m_kept.size() < most)
            m_kept.push_back({drawn, surface.picture().copy()});
    });
    // Marks made after the last operation belong to no step, so they are drawn here.
    log.replay(canvas, drawn, all);
}

std::uint64_t ProgramTimeline::letters() const {
    return m_log.steps();
}

std::uint64_t ProgramTimeline::marksAfter(std::uint64_t operations) const {
    if (operations == 0) return 0;
    // The last operation also takes the marks that follow it, so the final picture is the
    // program's whole drawing.
    if (operations >= m_log.steps()) return m_log.marks();
    return m_log.step(operations - 1).marks;
}

RobotPose ProgramTimeline::poseAfter(std::uint64_t operations) const {
    const CanvasLog::Step s =
        operations == 0 || m_log.steps() == 0
            ? m_log.start()
            : m_log.step(std::min<std::uint64_t>(operations, m_log.steps()) - 1);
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
    const std::uint64_t marks = marksAfter(upto);
    std::uint64_t from = 0;
    if (fromStart) {
        clear(surface);
    } else {
        // Finds the first picture past the wanted mark, then steps back one. With pictures at 0,
        // 5001 and 10020, mark 10019 starts from 5001 and mark 10020 from 10020 itself.
        auto kept = std::upper_bound(m_kept.begin(), m_kept.end(), marks,
                                     [](std::uint64_t m, const Kept& k) { return m < k.marks; });
        --kept; // the first is kept at 0
        surface.Canvas().Restore(kept->picture);
        from = kept->marks;
    }
    m_log.replay(surface.Canvas(), from, marks);
    return {upto, -1, poseAfter(upto), std::nullopt};
}

void ProgramTimeline::extend(TSurface& surface, std::uint64_t from, std::uint64_t to) const {
    m_log.replay(surface.Canvas(), marksAfter(from), marksAfter(to));
}

std::uint64_t ProgramTimeline::stepForward(std::uint64_t at) const {
    return std::min(at + 1, letters());
}
