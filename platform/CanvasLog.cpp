#include "platform/CanvasLog.h"

#include <sys/mman.h>

#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {
// A step's first byte: which values follow it. A plain operation's says
// which operation, whether its argument follows, the increase of the log's
// own marks, and whether a line of its own ends it.
enum : std::uint8_t {
    plainLine = 1, // a plain operation's, where newX is a pose's
    newX = 1,
    newY = 2,
    newHeading = 4,
    newMarks = 8,
    plain = 0x10,
    operationShift = 5, // two bits (the same as Steps' own constants)
    newArgument = 0x80,
};

// Grown as push_back grows it, but before anything is pushed: the push that
// follows cannot fail.
template <typename T> void roomForOneMore(std::vector<T>& v) {
    if (v.size() == v.capacity()) v.reserve(v.size() * 2 + 16);
}

// Writes seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02.
std::uint8_t* putMarks(std::uint8_t* p, std::uint64_t more) {
    for (; more >= 0x80; more >>= 7)
        *p++ = std::uint8_t(more | 0x80);
    *p++ = std::uint8_t(more);
    return p;
}

const std::uint8_t* getMarks(const std::uint8_t* p, std::uint64_t& marks) {
    std::uint64_t more = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t b = *p++;
        more |= std::uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    // The number read is an increase, so it is added to the marks of the step before.
    marks += more;
    return p;
}
} // namespace

CanvasLog::CanvasLog() = default;
CanvasLog::~CanvasLog() = default;

void CanvasLog::add(const TCanvas& canvas, Kind kind, std::int64_t a, std::int64_t b,
                    std::int64_t c, std::int64_t d, std::uint32_t extra) {
    if (m_full) return;
    try {
        m_marks.push({a, b, c, d, canvas.Pen.Color, canvas.Brush.Color, canvas.Pen.Width, extra,
                      kind, canvas.Pen.Style, canvas.Brush.Style});
    } catch (const std::bad_alloc&) {
        m_full = true;
        return;
    }
    ++m_marksMade;
    // The area made white before anything is drawn is the SVG's own paper.
    const bool paper = kind == Kind::rect && !m_drawn && canvas.Brush.Color == clWhite;
    if (!paper && (kind != Kind::line || canvas.Pen.Color != clBlack || canvas.Pen.Width > 1))
        m_onlyThinBlack = false;
    if (!paper) m_drawn = true;
}

void CanvasLog::line(const TCanvas& canvas, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                     std::int64_t y1) {
    // A plain operation's line in the ink of the mark before is a flag on
    // its step: where it runs follows from the step's poses.
    if (std::exchange(m_plainLine, false) && !m_full && m_marks.count() > 0 &&
        sameInk(canvas, m_marks.last())) {
        m_lineDrawn = true;
        ++m_marksMade;
        ++m_plainLines;
        return;
    }
    add(canvas, Kind::line, x0, y0, x1, y1);
}

void CanvasLog::rect(const TCanvas& canvas, const TRect& rect) {
    add(canvas, Kind::rect, rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void CanvasLog::ellipse(const TCanvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                        std::int64_t y2) {
    add(canvas, Kind::ellipse, x1, y1, x2, y2);
}

void CanvasLog::text(const TCanvas& canvas, std::int64_t x, std::int64_t y, const QString& text) {
    if (m_full) return;
    // A run of texts in one font keeps the font once.
    if (m_texts.empty() || m_texts.back().text != text ||
        m_texts.back().font.Color != canvas.Font.Color ||
        m_texts.back().font.Font != canvas.Font.Font) {
        // Texts are memory too: counted against the budget as they come.
        const std::size_t bytes = sizeof(Text) + std::size_t(text.size()) * sizeof(QChar);
        if (m_blockBudget.used + bytes > m_blockBudget.limit) {
            m_full = true;
            return;
        }
        try {
            m_texts.push_back({text, canvas.Font});
        } catch (const std::bad_alloc&) {
            m_full = true;
            return;
        }
        m_blockBudget.used += bytes;
    }
    add(canvas, Kind::text, x, y, 0, 0, std::uint32_t(m_texts.size() - 1));
}

void CanvasLog::fill(const TCanvas& canvas, std::int64_t x, std::int64_t y, TGraphicsColor color) {
    // A fill has no text, so its colour travels in that field and replay() casts it back.
    add(canvas, Kind::fill, x, y, 0, 0, color);
}

void CanvasLog::endOutermost(double x, double y, double heading, bool failed) {
    if (!m_started) {
        m_started = true;
        m_start = m_from;
    }
    const Step at{x, y, heading, m_marksMade};
    const Expected& e = m_expected;
    ++m_operations;
    m_lastPose = at;
    m_lastFailed = failed;
    if (!m_full) [[likely]] {
        const Step& last = m_steps.last();
        try {
            const std::uint64_t added = m_marks.count() - m_steps.logsMarks();
            if (e.set && m_steps.hasStepper() && same(m_from.x, last.x) && same(m_from.y, last.y) &&
                same(m_from.heading, last.heading) && same(x, e.x) && same(y, e.y) &&
                same(heading, e.heading))
                m_steps.pushPlain(at, e.operation, e.argument, added, false);
            else
                m_steps.push(at, added);
        } catch (const std::bad_alloc&) {
            m_full = true;
        }
    }
    m_expected.set = false;
    if (m_watcher && !failed) [[unlikely]]
        m_watcher(std::size_t(m_operations), at, std::hypot(x - m_from.x, y - m_from.y));
    if (++m_sinceBeat == beatEvery) [[unlikely]] {
        m_sinceBeat = 0;
        if (m_beat) m_beat();
    }
}

void CanvasLog::keptPlainOtherwise(Plain operation, double argument, double x, double y,
                                   double heading, const char* name) {
    if (!m_started) [[unlikely]] {
        const Step& last = m_steps.last();
        m_started = true;
        m_start = {last.x, last.y, last.heading, 0};
    }
    const double fromX = m_steps.last().x, fromY = m_steps.last().y;
    m_plainLine = false; // its line may have drawn nothing
    const bool line = m_lineDrawn;
    m_lineDrawn = false;
    endedPlain(argument, name);
    const std::uint64_t marks = m_marksMade, added = m_marks.count() - m_steps.logsMarks();
    if (!m_steps.pushPlainByte(x, y, heading, marks, operation, argument, added, line)) {
        try {
            m_steps.pushPlain({x, y, heading, marks}, operation, argument, added, line);
        } catch (const std::bad_alloc&) {
            // Nothing from here on is kept, its line neither: that lives in
            // its step.
            m_full = true;
            if (line) --m_marksMade, --m_plainLines;
            m_lastPose = {x, y, heading, m_marksMade};
        }
    }
    if (m_watcher) [[unlikely]]
        m_watcher(std::size_t(m_operations), lastPose(), std::hypot(x - fromX, y - fromY));
    if (++m_sinceBeat == beatEvery) [[unlikely]] {
        m_sinceBeat = 0;
        if (m_beat) m_beat();
    }
}

void CanvasLog::replay(TCanvas& canvas, std::uint64_t from, std::uint64_t to) const {
    to = std::min(to, m_marksMade);
    if (from >= to) return;
    if (m_plainLines == 0) {
        for (std::uint64_t i = from; i < to; ++i)
            draw(canvas, m_marks[i]);
        return;
    }
    // The marks are found along the steps, from the last whole step before.
    const auto made = [&](std::uint64_t mark, const auto& make) {
        if (mark >= from && mark < to) make();
    };
    m_steps.walk(from, [&](const Steps::State& before, const Steps::State& after, bool line) {
        std::uint64_t mark = before.step.marks;
        for (std::uint64_t own = before.logsMarks; own < after.logsMarks; ++own, ++mark)
            made(mark, [&] { draw(canvas, m_marks[own]); });
        if (line) {
            made(mark, [&] { drawPlainLine(canvas, before, after); });
            ++mark;
        }
        return mark < to;
    });
    // The log's own marks made after the last step.
    const std::uint64_t lastMarks = m_steps.last().marks, lastOwn = m_steps.logsMarks();
    for (std::uint64_t mark = std::max(from, lastMarks); mark < to; ++mark)
        draw(canvas, m_marks[lastOwn + (mark - lastMarks)]);
}

void CanvasLog::replaySteps(TCanvas& canvas, const std::function<void(const Step&)>& made) const {
    m_steps.walk(0, [&](const Steps::State& before, const Steps::State& after, bool line) {
        for (std::uint64_t own = before.logsMarks; own < after.logsMarks; ++own)
            draw(canvas, m_marks[own]);
        if (line) drawPlainLine(canvas, before, after);
        made(after.step);
        return true;
    });
}

// A plain operation's line: between the pixels its poses round to, in the
// ink of the log's own mark before it.
void CanvasLog::drawPlainLine(TCanvas& canvas, const Steps::State& before,
                              const Steps::State& after) const {
    Mark m = m_marks[after.logsMarks - 1];
    m.a = roundToInt64(before.step.x);
    m.b = roundToInt64(before.step.y);
    m.c = roundToInt64(after.step.x);
    m.d = roundToInt64(after.step.y);
    draw(canvas, m);
}

void CanvasLog::draw(TCanvas& canvas, const Mark& m) const {
    canvas.Pen.Color = m.penColor;
    canvas.Pen.Width = m.penWidth;
    canvas.Pen.Style = m.penStyle;
    canvas.Brush.Color = m.brushColor;
    canvas.Brush.Style = m.brushStyle;
    switch (m.kind) {
    case Kind::line:
        canvas.MoveTo(m.a, m.b);
        canvas.LineTo(m.c, m.d);
        break;
    case Kind::rect:
        canvas.FillRect({m.a, m.b, m.c, m.d});
        break;
    case Kind::ellipse:
        canvas.Ellipse(m.a, m.b, m.c, m.d);
        break;
    case Kind::text:
        canvas.Font = m_texts[m.text].font;
        canvas.TextOut(m.a, m.b, m_texts[m.text].text);
        break;
    case Kind::fill:
        canvas.FloodFill(m.a, m.b, TGraphicsColor(m.text), TFillStyle::fsSurface);
        break;
    }
}

std::size_t CanvasLog::bytes() const {
    std::size_t texts = 0;
    for (const Text& t : m_texts)
        texts += sizeof(Text) + std::size_t(t.text.size()) * sizeof(QChar);
    return m_marks.bytes() + m_steps.bytes() + texts;
}

CanvasLog::Blocks::~Blocks() {
    for (std::uint8_t* b : m_blocks)
        std::free(b);
}

void CanvasLog::Blocks::grow() {
    // 64 KiB, then eight blocks of 256 KiB, then 2 MiB each: what is taken
    // and not used stays a fraction of what is.
    const std::size_t n = m_blocks.size();
    const std::size_t size = n == 0 ? firstBlockBytes : n <= 8 ? blockBytes / 8 : blockBytes;
    if (m_budget.limit - std::min(m_budget.limit, m_budget.used) < size) throw std::bad_alloc();
    roomForOneMore(m_blocks);
    roomForOneMore(m_used);
    void* block = std::aligned_alloc(size == blockBytes ? blockBytes : 4096, size);
    if (!block) throw std::bad_alloc();
    if (size == blockBytes)
        ::madvise(block, blockBytes, MADV_HUGEPAGE); // a hint: without it, small pages
    if (!m_blocks.empty()) m_used.back() = std::uint32_t(m_next - m_blocks.back());
    m_blocks.push_back(static_cast<std::uint8_t*>(block));
    m_used.push_back(0);
    m_next = m_blocks.back();
    m_limit = m_next + size;
    m_budget.used += size;
    m_bytes += size;
}

std::uint8_t* CanvasLog::Steps::beginWhole() {
    // Room first: a step that finds none leaves nothing behind.
    roomForOneMore(m_starts);
    std::uint8_t* const start = m_blocks.take(longestStep);
    m_starts.push_back({std::uint32_t(m_blocks.blocks() - 1),
                        std::uint32_t(start - m_blocks.block(m_blocks.blocks() - 1)), m_last});
    return start;
}

void CanvasLog::Steps::finish(std::uint8_t* start, std::uint8_t* end, double x, double y,
                              double heading, std::uint64_t marks, std::uint64_t added) {
    // Only what was written is kept of the room taken.
    m_blocks.giveBack(longestStep - std::size_t(end - start));
    m_last.step.x = x;
    m_last.step.y = y;
    m_last.step.heading = heading;
    m_last.step.marks = marks;
    m_last.logsMarks += added;
    ++m_count;
}

void CanvasLog::Steps::push(const Step& step, std::uint64_t added) {
    std::uint8_t* const start = begin();
    std::uint8_t* p = start + 1;
    std::uint8_t what = 0;
    auto value = [&](double v, double before, std::uint8_t bit) {
        if (same(v, before)) return;
        what |= bit;
        std::memcpy(p, &v, sizeof v);
        p += sizeof v;
    };
    value(step.x, m_last.step.x, newX);
    value(step.y, m_last.step.y, newY);
    value(step.heading, m_last.step.heading, newHeading);
    if (added != 0) {
        what |= newMarks;
        p = putMarks(p, added);
    }
    *start = what;
    finish(start, p, step.x, step.y, step.heading, step.marks, added);
}

void CanvasLog::Steps::pushPlain(const Step& step, Plain operation, double argument,
                                 std::uint64_t added, bool line) {
    std::uint8_t* const start = begin();
    std::uint8_t* p = start + 1;
    std::uint8_t what = std::uint8_t(plain | int(operation) << operationShift);
    if (line) what |= plainLine;
    double& last = m_last.arguments[int(operation)];
    if (!same(argument, last)) {
        what |= newArgument;
        std::memcpy(p, &argument, sizeof argument);
        p += sizeof argument;
        last = argument;
    }
    if (added != 0) {
        what |= newMarks;
        p = putMarks(p, added);
    }
    *start = what;
    finish(start, p, step.x, step.y, step.heading, step.marks, added);
}

const std::uint8_t* CanvasLog::Steps::read(const std::uint8_t* p, State& state, bool& line) const {
    const std::uint8_t what = *p++;
    Step& step = state.step;
    line = false;
    if (what & plain) {
        line = what & plainLine;
        const int operation = (what >> operationShift) & 3;
        double& argument = state.arguments[operation];
        if (what & newArgument) {
            std::memcpy(&argument, p, sizeof argument);
            p += sizeof argument;
        }
        m_stepper(Plain(operation), argument, step);
    } else {
        auto value = [&](double& v, std::uint8_t bit) {
            if (!(what & bit)) return;
            std::memcpy(&v, p, sizeof v);
            p += sizeof v;
        };
        value(step.x, newX);
        value(step.y, newY);
        value(step.heading, newHeading);
    }
    if (what & newMarks) {
        std::uint64_t added = 0;
        p = getMarks(p, added);
        step.marks += added;
        state.logsMarks += added;
    }
    step.marks += line;
    return p;
}

CanvasLog::Step CanvasLog::Steps::at(std::size_t index) const {
    const Start& from = m_starts[index / every];
    State state = from.before;
    std::size_t block = from.block;
    const std::uint8_t* p = m_blocks.block(block) + from.offset;
    bool line;
    for (std::size_t i = index / every * every; i <= index; ++i) {
        if (p == m_blocks.block(block) + m_blocks.used(block)) p = m_blocks.block(++block);
        p = read(p, state, line);
    }
    return state.step;
}

void CanvasLog::Steps::walk(
    std::uint64_t marks, const std::function<bool(const State&, const State&, bool)>& visit) const {
    if (m_count == 0) return;
    // The last whole step whose marks begin at most at `marks`.
    const auto after =
        std::upper_bound(m_starts.begin(), m_starts.end(), marks,
                         [](std::uint64_t m, const Start& s) { return m < s.before.step.marks; });
    const std::size_t whole =
        after == m_starts.begin() ? 0 : std::size_t(after - m_starts.begin()) - 1;
    const Start& from = m_starts[whole];
    State before = from.before, state = from.before;
    std::size_t block = from.block;
    const std::uint8_t* p = m_blocks.block(block) + from.offset;
    bool line;
    for (std::size_t i = whole * every; i < m_count; ++i) {
        if (p == m_blocks.block(block) + m_blocks.used(block)) p = m_blocks.block(++block);
        p = read(p, state, line);
        if (!visit(before, state, line)) return;
        before = state;
    }
}

void CanvasLog::Steps::forEach(const std::function<void(const Step&)>& visit) const {
    State state;
    std::size_t block = 0, n = 0;
    const std::uint8_t* p = m_blocks.blocks() ? m_blocks.block(0) : nullptr;
    bool line;
    for (; n < m_count; ++n) {
        if (p == m_blocks.block(block) + m_blocks.used(block)) p = m_blocks.block(++block);
        p = read(p, state, line);
        visit(state.step);
    }
}
