#include "lsystem/Outline.h"

namespace lsystem {

namespace {
class Corners : public LetterSink {
public:
    Corners(Outline& outline, const Description& d, const std::atomic<bool>* cancel,
            LetterSink* letters)
        : m_outline(outline), m_path{d.unit, d.step}, m_cancel(cancel), m_letters(letters) {}

    void run(char letter, std::uint64_t count) override {
        if (m_cancel && m_cancel->load(std::memory_order_relaxed)) throw Cancelled{};
        if (m_letters) m_letters->run(letter, count);
        if (letter != 'F') return m_path.turn(letter, count);
        m_path.forward(count);
        if (++m_corner % m_outline.stride == 0) m_outline.points.push_back({m_path.x, m_path.y});
    }
    void finish() {
        if (m_corner % m_outline.stride != 0) m_outline.points.push_back({m_path.x, m_path.y});
    }

private:
    Outline& m_outline;
    Path m_path; // the same arithmetic as the report's
    const std::atomic<bool>* m_cancel;
    LetterSink* m_letters;
    std::uint64_t m_corner = 0;
};
} // namespace

Outline outline(Figure& figure, const std::atomic<bool>* cancel, LetterSink* letters) {
    Outline o;
    const std::uint64_t most = figure.forwardLetters() * (figure.description().returnWalk ? 2 : 1);
    if (most > sampledAbove) o.stride = std::size_t((most + sampledAbove - 1) / sampledAbove);
    o.points.push_back({0, 0});
    Corners corners(o, figure.description(), cancel, letters);
    o.figures = figure.walk(corners);
    corners.finish();
    return o;
}

} // namespace lsystem
