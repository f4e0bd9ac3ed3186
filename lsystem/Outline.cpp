/*
 * Turns a walked figure into a list of corners that stays within a fixed size. The walk hands runs
 * of letters to a sink, which moves a Path along and notes where a run of F ends, so a long
 * straight run costs one point. The grid that thins the corners is kept in the Outline itself and
 * doubles when they grow too many.
 */
#include "lsystem/Outline.h"

#include <cmath>

namespace lsystem {

namespace {
class Corners : public LetterSink {
public:
    Corners(Outline& outline, const Description& d, const std::atomic<bool>* cancel,
            LetterSink* letters)
        : m_outline(outline), m_path{d.unit, d.step}, m_cancel(cancel), m_letters(letters) {}

    void run(char letter, std::uint64_t count) override {
        // Looked at once per run, not per letter; the throw leaves through the walk, so no
        // half-filled outline is returned.
        if (m_cancel && m_cancel->load(std::memory_order_relaxed)) throw Cancelled{};
        if (m_letters) m_letters->run(letter, count);
        if (letter != 'F') return m_path.turn(letter, count);
        m_path.forward(count);
        keep(m_outline.points, {m_path.x, m_path.y});
        if (m_outline.points.size() > mostPoints) coarsen();
    }

private:
    struct Square {
        double x, y;
        bool operator==(const Square&) const = default;
    };
    Square squareOf(const Outline::Point& p) const {
        // Floor keeps the squares on both sides of zero apart: with a cell of 0.5, -0.2 falls in
        // square -1 and 0.2 in square 0.
        return {std::floor(p.x / m_outline.cell), std::floor(p.y / m_outline.cell)};
    }
    // The start stays; any later corner replaces the one before it when
    // both are in one square.
    void keep(std::vector<Outline::Point>& points, Outline::Point p) const {
        if (points.size() > 1 && squareOf(points.back()) == squareOf(p))
            points.back() = p;
        else
            points.push_back(p);
    }
    void coarsen() {
        std::vector<Outline::Point>& points = m_outline.points;
        // One doubling may merge too few corners, so it repeats until they fit.
        while (points.size() > mostPoints) {
            m_outline.cell *= 2;
            std::vector<Outline::Point> kept;
            kept.reserve(points.size() / 2);
            for (const Outline::Point& p : points)
                keep(kept, p);
            points = std::move(kept);
        }
    }

    Outline& m_outline;
    Path m_path; // the same arithmetic as the report's
    const std::atomic<bool>* m_cancel;
    LetterSink* m_letters;
};
} // namespace

Outline outline(Figure& figure, const std::atomic<bool>* cancel, LetterSink* letters) {
    Outline o;
    o.cell = firstCell;
    o.points.push_back({0, 0});
    Corners corners(o, figure.description(), cancel, letters);
    o.figures = figure.walk(corners);
    return o;
}

} // namespace lsystem
