#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <optional>

class TSurface;

// One picture of a drawing growing: the letters (or operations) it
// reaches, the rectangle that changed since the picture before, and how
// long it is shown.
struct GrowthFrame {
    std::uint64_t letter = 0;
    QRect changed;
    int delay = 0; // hundredths of a second
    // What a frame of an animation stores: the rectangle that changed, or
    // a pixel when nothing did, since a frame holds at least one.
    QRect part() const { return changed.isEmpty() ? QRect(0, 0, 1, 1) : changed; }
};

// A drawing growing at an even pace of its steps, 25 pictures a second:
// picture 0 is the clean area, picture k of n the picture after the
// ⌈k·steps/n⌉-th step (the whole picture at n, held 2 s). Each picture is
// drawn on the surface in turn, from the one before, so that a long
// animation keeps memory flat; what drew it is the kind's own.
class Growing {
public:
    static constexpr int framesPerSecond = 25;
    static constexpr int frameDelay = 100 / framesPerSecond;
    static constexpr int lastDelay = 200;
    static constexpr double defaultSeconds = 8;
    static constexpr double longestSeconds = 3600;

    virtual ~Growing() = default;

    // Pictures in all, the clean area's among them.
    int frames() const { return m_growing + 1; }
    // Draws the next picture on the surface; nullopt after the last. Throws
    // what drawing it throws (EInOutError for a file changed since).
    std::optional<GrowthFrame> next(TSurface& surface);

protected:
    // Over `seconds` (0 < seconds ≤ longestSeconds), `total` steps in all.
    Growing(std::uint64_t total, double seconds);
    // The steps drawn by the picture of this frame.
    std::uint64_t stepsAt(int frame) const;
    int growing() const { return m_growing; }
    // The clean area, before the first picture.
    virtual void clean(TSurface& surface) = 0;
    // Draws on to the picture of this frame; the letter it reaches.
    virtual std::uint64_t advance(TSurface& surface, int frame) = 0;

private:
    std::uint64_t m_total;
    int m_growing;
    int m_next = 0;
    QImage m_before;
};
