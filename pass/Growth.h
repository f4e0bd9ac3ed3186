#pragma once

#include "pass/Timeline.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <optional>

class ProgramTimeline;
class ReadMonitor;
class TSurface;

// One picture of a drawing growing: the letters it reaches, the rectangle
// that changed since the picture before, and how long it is shown.
struct GrowthFrame {
    std::uint64_t letter = 0;
    QRect changed;
    int delay = 0; // hundredths of a second
    // What a frame of an animation stores: the rectangle that changed, or
    // a pixel when nothing did, since a frame holds at least one.
    QRect part() const { return changed.isEmpty() ? QRect(0, 0, 1, 1) : changed; }
};

// A finished pass's drawing growing at an even pace of path, 25 pictures a
// second: picture 0 is the clean area, picture k of n the picture after the
// ⌈k·steps/n⌉-th F (the whole picture at n, held 2 s), each exactly what a
// pass cut off there draws. The file is replayed once, picture by picture,
// so that a long animation keeps memory flat.
class Growth {
public:
    static constexpr int framesPerSecond = 25;
    static constexpr int frameDelay = 100 / framesPerSecond;
    static constexpr int lastDelay = 200;
    static constexpr double defaultSeconds = 8;
    static constexpr double longestSeconds = 3600;

    // Growth over `seconds` (0 < seconds ≤ longestSeconds).
    Growth(const TimelineStart& start, double seconds);
    // A program's drawing growing the same way, by its robot operations
    // where a file's grows by its F; the timeline outlives the growth.
    Growth(const ProgramTimeline& program, double seconds);

    // Pictures in all, the clean area's among them.
    int frames() const { return m_growing + 1; }
    // Draws the next picture on the surface; nullopt after the last. Throws
    // EInOutError when the file is no longer what was drawn, and whatever
    // the monitor throws.
    std::optional<GrowthFrame> next(TSurface& surface, ReadMonitor* monitor = nullptr);

private:
    std::uint64_t stepsAt(int frame) const;
    void advance(int frame, ReadMonitor* monitor);

    TimelineStart m_start;
    const ProgramTimeline* m_program = nullptr;
    std::uint64_t m_total; // the F, or the program's operations
    int m_growing;
    int m_next = 0;
    // Where the replay stands, and the F among the letters read.
    RobotPlace m_at;
    std::uint64_t m_steps = 0;
    QImage m_before;
};
