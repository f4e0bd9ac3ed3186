#pragma once

#include "turtle/Place.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

class CanvasLog;
class TSurface;

// The picture of a program's drawing after any of its robot operations,
// exactly as the program drew it up to there: the marks its log kept, made
// again on a clean area from the nearest picture kept on the way.
class ProgramTimeline {
public:
    static constexpr std::size_t mostPictures = 200;
    static constexpr std::size_t budget = std::size_t(48) << 20;
    // No picture is kept closer than this many marks after the one before.
    static constexpr std::uint64_t shortest = 4096;

    // Draws the whole log again on the surface, keeping pictures on the
    // way: the surface ends as the program left it. The log outlives it.
    // A log that became full before the program's end is walked up to its
    // last operation kept, and one place further: the whole picture, as the
    // surface holds it now.
    ProgramTimeline(const CanvasLog& log, TSurface& surface);

    // The places the timeline walks after the clean area.
    std::uint64_t letters() const { return lettersOf(m_log); }
    static std::uint64_t lettersOf(const CanvasLog& log);
    // Whether the last place is the whole picture after operations the
    // log could not keep.
    bool cut() const;
    // The picture after `upto` operations on the surface, the robot that
    // made the last of them where it stood; from a clean area when asked.
    RobotPlace show(TSurface& surface, std::uint64_t upto, bool fromStart = false) const;
    // The marks of operations from..to (after `from`, up to and with `to`)
    // made on a surface that shows the picture after `from`.
    void extend(TSurface& surface, std::uint64_t from, std::uint64_t to) const;
    std::uint64_t stepForward(std::uint64_t at) const;
    std::uint64_t stepBack(std::uint64_t at) const { return at > 0 ? at - 1 : 0; }
    std::size_t pictures() const { return m_kept.size(); }
    RobotPose poseAfter(std::uint64_t operations) const;

private:
    struct Kept {
        std::uint64_t marks;
        QImage picture;
    };
    std::uint64_t marksAfter(std::uint64_t operations) const;
    static void clear(TSurface& surface);

    const CanvasLog& m_log;
    std::vector<Kept> m_kept; // the first at 0 marks: the clean area, no picture
    QImage m_whole;           // of a log cut short
};
