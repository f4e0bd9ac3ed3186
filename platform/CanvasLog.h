#pragma once

#include "platform/Export.h"
#include "platform/Graphics.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// What a program drew, kept in order so that it can be drawn again up to any
// of its operations: every mark the canvas made (a line, a rectangle, an
// ellipse, a text, a fill) with the pen, brush and font it was made with,
// and after each robot operation where that robot stood. Replayed on a clean
// area of the same size, the marks give the very pixels the program drew.
class CanvasLog {
public:
    // Where a robot stood after one of its operations, and how many marks
    // the canvas had made by then.
    struct Step {
        double x = 0, y = 0, heading = 0;
        std::uint64_t marks = 0;
    };

    CanvasLog();
    ~CanvasLog();
    CanvasLog(const CanvasLog&) = delete;
    CanvasLog& operator=(const CanvasLog&) = delete;

    // The canvas tells of each mark as it makes it.
    void line(const TCanvas& canvas, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1);
    void rect(const TCanvas& canvas, const TRect& rect);
    void ellipse(const TCanvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                 std::int64_t y2);
    void text(const TCanvas& canvas, std::int64_t x, std::int64_t y, const QString& text);
    void fill(const TCanvas& canvas, std::int64_t x, std::int64_t y, TGraphicsColor color);

    // An operation as the program called it: its name and arguments.
    struct Call {
        const char* name = nullptr;
        double arguments[2] = {0, 0};
        int count = 0; // of arguments
    };
    // A robot operation begins and ends; operations it calls count as part
    // of it. At the end of the outermost one the robot's place is kept and
    // whoever watches is told, with the length of path it moved (not of an
    // operation that failed).
    void begin(double x, double y, double heading, const Call& call) {
        if (m_depth++ == 0) {
            m_from = {x, y, heading, 0};
            m_call = call;
        }
    }
    void end(double x, double y, double heading, bool failed) {
        if (--m_depth == 0) endOutermost(x, y, heading, failed);
    }
    // The outermost operation now on, or the last one: what a program's
    // error names, with its number.
    const Call& call() const { return m_call; }
    bool inOperation() const { return m_depth > 0; }
    // The last operation ended by an exception going through it.
    bool lastFailed() const { return m_lastFailed; }
    // Operations ended, kept or not.
    std::uint64_t operations() const { return m_operations; }
    // Told after every `beatEvery` operations, so that whoever keeps the
    // drawing can look up from a program that draws for long.
    static constexpr std::uint32_t beatEvery = 4096;
    void setBeat(std::function<void()> beat) { m_beat = std::move(beat); }

    // Memory for marks and steps: once the next block would pass it (or
    // the system refuses one), nothing more is kept, and the drawing goes
    // on. What was kept stays whole: every step kept with its marks.
    void setBudget(std::size_t bytes) { m_blockBudget.limit = bytes; }
    std::size_t budget() const { return m_blockBudget.limit; }
    bool full() const { return m_full; }
    // Where the robot stood after the last operation, kept or not.
    const Step& lastPose() const { return m_full ? m_lastPose : m_steps.last(); }

    // The operations whose end follows from their start by the robot's own
    // arithmetic: a step forward, a turn right, a turn left.
    enum class Plain : std::uint8_t { forward, right, left };
    // Where a plain operation of this argument ends, from where it starts:
    // the robot's own arithmetic, handed in by the robot.
    using Stepper = void (*)(Plain operation, double argument, Step& pose);
    void setStepper(Stepper stepper) { m_steps.setStepper(stepper); }
    bool hasStepper() const { return m_steps.hasStepper(); }
    // The outermost operation now ending was this plain one, expected to end
    // at (x, y, heading): if it does, and it started where the step before
    // ended, it is kept as the operation alone (a byte, and the argument
    // when it changed), not as its pose.
    void expect(Plain operation, double argument, double x, double y, double heading) {
        if (m_depth == 1) m_expected = {operation, argument, x, y, heading, true};
    }
    using Watcher = std::function<void(std::size_t step, const Step& at, double length)>;
    void watch(Watcher watcher) { m_watcher = std::move(watcher); }
    bool watched() const { return bool(m_watcher); }

    // A plain operation of a robot whose operations are its class's own,
    // told whole by the robot with no begin() or end(): possible when no
    // operation is on, the log keeps steps and the robot starts where the
    // last step kept ended.
    bool takesPlain(double x, double y, double heading) const {
        const Step& last = m_steps.last();
        return m_depth == 0 && !m_full && m_steps.hasStepper() && same(x, last.x) &&
               same(y, last.y) && same(heading, last.heading);
    }
    // The line the canvas draws next is the plain operation's own, from the
    // pixel its start rounds to to the pixel its end rounds to.
    void plainLineNext() { m_plainLine = true; }
    // The plain operation ended at (x, y, heading), by the stepper's
    // arithmetic: kept as a byte (and its argument when it changed), its
    // line, drawn with the pen of the mark before, as a flag on that byte.
    void keptPlain(Plain operation, double argument, double x, double y, double heading,
                   const char* name) {
        // The common case here, all else in keptPlainOtherwise().
        const bool line = m_lineDrawn;
        if (m_started && !m_watcher && m_sinceBeat + 1 < beatEvery &&
            m_steps.pushPlainByte(x, y, heading, m_marksMade, operation, argument,
                                  m_marks.count() - m_steps.logsMarks(), line)) [[likely]] {
            m_plainLine = m_lineDrawn = false;
            ++m_sinceBeat;
            endedPlain(argument, name);
            return;
        }
        keptPlainOtherwise(operation, argument, x, y, heading, name);
    }

    std::size_t steps() const { return m_steps.count(); }
    Step step(std::size_t index) const { return m_steps.at(index); }
    // Every step in order, faster than one at a time.
    void forEachStep(const std::function<void(const Step&)>& visit) const {
        m_steps.forEach(visit);
    }
    // Where the first robot stood before its first operation.
    const Step& start() const { return m_start; }
    std::uint64_t marks() const { return m_marksMade; }
    // Marks from `from` up to `to` (exclusive) made again on the canvas.
    void replay(TCanvas& canvas, std::uint64_t from, std::uint64_t to) const;
    // Every step's marks made again on the canvas, in order, each step told
    // once its marks are made (the marks after the last step are not made).
    void replaySteps(TCanvas& canvas, const std::function<void(const Step&)>& made) const;
    // Whether every mark is a line of the pen's black, one pixel wide: such
    // a drawing is the lines an SVG holds.
    bool onlyThinBlackLines() const { return m_onlyThinBlack; }
    // Whether anything was drawn besides the area's first clearing.
    bool drewMarks() const { return m_drawn; }
    // The memory the log holds.
    std::size_t bytes() const;

private:
    enum class Kind : std::uint8_t { line, rect, ellipse, text, fill };
    struct Mark {
        std::int64_t a, b, c, d;
        TGraphicsColor penColor, brushColor;
        std::int32_t penWidth;
        std::uint32_t text; // a text's index, or a fill's colour
        Kind kind;
        TPenStyle penStyle;
        TBrushStyle brushStyle;
    };
    struct Text {
        QString text;
        TFont font;
    };
    static bool same(double a, double b) {
        // Bit for bit: a NaN is the same NaN, and -0 is not 0.
        return __builtin_memcmp(&a, &b, sizeof a) == 0;
    }
    void endOutermost(double x, double y, double heading, bool failed);
    void keptPlainOtherwise(Plain operation, double argument, double x, double y, double heading,
                            const char* name);
    // A plain operation ended well: counted, and the one a later error names.
    void endedPlain(double argument, const char* name) {
        ++m_operations;
        m_lastFailed = false;
        m_call.name = name;
        m_call.arguments[0] = argument;
        m_call.arguments[1] = 0;
        m_call.count = 1;
    }
    void draw(TCanvas& canvas, const Mark& m) const;
    bool sameInk(const TCanvas& canvas, const Mark& m) const {
        return m.kind == Kind::line && m.penColor == canvas.Pen.Color &&
               m.penWidth == canvas.Pen.Width && m.penStyle == canvas.Pen.Style &&
               m.brushColor == canvas.Brush.Color && m.brushStyle == canvas.Brush.Style;
    }
    void add(const TCanvas& canvas, Kind kind, std::int64_t a, std::int64_t b, std::int64_t c,
             std::int64_t d, std::uint32_t extra = 0);

    // Memory in blocks that never move, taken from the system as huge pages
    // where it offers them: a long program's log grows without copying and
    // with few page faults.
    // The first blocks are small (see grow()): a short program's log holds
    // little.
    class Blocks {
    public:
        static constexpr std::size_t blockBytes = std::size_t(2) << 20;
        static constexpr std::size_t firstBlockBytes = std::size_t(64) << 10;
        // What all the log's blocks may take together, and take now.
        struct Budget {
            std::size_t limit = SIZE_MAX, used = 0;
        };
        explicit Blocks(Budget& budget) : m_budget(budget) {}
        Blocks(const Blocks&) = delete;
        Blocks& operator=(const Blocks&) = delete;
        ~Blocks();
        // Room for n bytes (n at most a block), in the last block or a new
        // one; std::bad_alloc past the budget.
        std::uint8_t* take(std::size_t n) {
            if (std::size_t(m_limit - m_next) < n) [[unlikely]]
                grow();
            std::uint8_t* at = m_next;
            m_next += n;
            return at;
        }
        // The last n bytes taken are not used after all.
        void giveBack(std::size_t n) { m_next -= n; }
        std::size_t blocks() const { return m_blocks.size(); }
        std::size_t bytes() const { return m_bytes; }
        const std::uint8_t* block(std::size_t i) const { return m_blocks[i]; }
        std::size_t used(std::size_t i) const {
            return i + 1 == m_blocks.size() ? std::size_t(m_next - m_blocks.back()) : m_used[i];
        }

    private:
        void grow();
        Budget& m_budget;
        std::vector<std::uint8_t*> m_blocks;
        // What the blocks before the last hold; the last one's is kept as
        // where its next byte goes, which one step takes in a single add.
        std::vector<std::uint32_t> m_used;
        std::uint8_t* m_next = nullptr;
        std::uint8_t* m_limit = nullptr;
        std::size_t m_bytes = 0;
    };
    // The marks, each whole, found by their number.
    class Marks {
    public:
        explicit Marks(Blocks::Budget& budget) : m_blocks(budget) {}
        void push(const Mark& mark) {
            const std::size_t blocks = m_blocks.blocks();
            roomForOneMore(m_firsts);
            Mark* at = reinterpret_cast<Mark*>(m_blocks.take(sizeof(Mark)));
            if (m_blocks.blocks() != blocks) m_firsts.push_back(m_count);
            *at = mark;
            m_last = mark;
            ++m_count;
        }
        const Mark& operator[](std::uint64_t i) const {
            // The block whose first mark is the last one at most i.
            std::size_t b = m_firsts.size() - 1;
            while (m_firsts[b] > i)
                --b;
            return reinterpret_cast<const Mark*>(m_blocks.block(b))[i - m_firsts[b]];
        }
        std::uint64_t count() const { return m_count; }
        const Mark& last() const { return m_last; }
        std::size_t bytes() const {
            return m_blocks.bytes() + m_firsts.capacity() * sizeof(std::uint64_t);
        }

    private:
        template <typename T> static void roomForOneMore(std::vector<T>& v) {
            if (v.size() == v.capacity()) v.reserve(v.size() * 2 + 16);
        }
        Blocks m_blocks;
        std::vector<std::uint64_t> m_firsts; // each block's first mark
        std::uint64_t m_count = 0;
        Mark m_last{};
    };
    // The steps, each kept as what changed since the one before (a byte
    // saying which, then the new values), with every 256th step's place
    // kept whole: a step is read from at most 256 before it.
    class Steps {
    public:
        explicit Steps(Blocks::Budget& budget) : m_blocks(budget) {}
        // `step` with `added` marks of the log's own since the last one.
        void push(const Step& step, std::uint64_t added);
        // A plain operation from the last step's pose to `step`, with
        // `added` marks of the log's own, then its line when it drew one.
        void pushPlain(const Step& step, Plain operation, double argument, std::uint64_t added,
                       bool line);
        // The common plain operation in its byte alone: no new argument, no
        // marks of the log's own, not a whole step. False, and nothing
        // kept, for any other.
        bool pushPlainByte(double x, double y, double heading, std::uint64_t marks, Plain operation,
                           double argument, std::uint64_t added, bool line) {
            if (added != 0 || m_count % every == 0 ||
                !same(argument, m_last.arguments[int(operation)]))
                return false;
            *m_blocks.take(1) = std::uint8_t(plainByte | int(operation) << operationShift |
                                             (line ? plainLineByte : 0));
            m_last.step.x = x;
            m_last.step.y = y;
            m_last.step.heading = heading;
            m_last.step.marks = marks;
            ++m_count;
            return true;
        }
        const Step& last() const { return m_last.step; }
        std::uint64_t logsMarks() const { return m_last.logsMarks; }
        // Each step from the one whose marks begin at most at `marks` (from
        // the first with none), told with the state before it, the state
        // after and whether a line of its own ends it, until told false.
        struct State;
        void walk(std::uint64_t marks,
                  const std::function<bool(const State&, const State&, bool)>& visit) const;
        void setStepper(Stepper stepper) { m_stepper = stepper; }
        bool hasStepper() const { return m_stepper != nullptr; }
        Step at(std::size_t index) const;
        void forEach(const std::function<void(const Step&)>& visit) const;
        std::size_t count() const { return m_count; }
        std::size_t bytes() const { return m_blocks.bytes() + m_starts.capacity() * sizeof(Start); }

    private:
        // A plain step's byte (see the bits in CanvasLog.cpp).
        static constexpr std::uint8_t plainByte = 0x10, plainLineByte = 1;
        static constexpr int operationShift = 5;
        static constexpr std::size_t every = 256;
        // A step's first byte, three values, and its marks' increase.
        static constexpr std::size_t longestStep = 1 + 3 * sizeof(double) + 10;

    public:
        // What reading a step needs of the ones before it.
        struct State {
            Step step;
            double arguments[3] = {0, 0, 0}; // the last of each plain operation
            std::uint64_t logsMarks = 0;     // the marks of the log's own so far
        };

    private:
        struct Start {
            std::uint32_t block, offset;
            State before;
        };
        // Room for the longest step; where the step written starts. Every
        // 256th step also keeps where it starts and what reading it needs.
        std::uint8_t* begin() {
            if (m_count % every == 0) [[unlikely]]
                return beginWhole();
            return m_blocks.take(longestStep);
        }
        std::uint8_t* beginWhole();
        // The step's values one by one: a Step copied whole right after its
        // fields were written reads them back in halves, which stalls.
        void finish(std::uint8_t* start, std::uint8_t* end, double x, double y, double heading,
                    std::uint64_t marks, std::uint64_t added);
        // Reads the step at p after `before`; the byte after it. `line`:
        // whether a line of its own ends it.
        const std::uint8_t* read(const std::uint8_t* p, State& before, bool& line) const;
        Blocks m_blocks;
        std::vector<Start> m_starts;
        State m_last;
        Stepper m_stepper = nullptr;
        std::size_t m_count = 0;
    };

    void drawPlainLine(TCanvas& canvas, const Steps::State& before,
                       const Steps::State& after) const;

    Blocks::Budget m_blockBudget;
    // The log's own marks; the lines of plain operations are flags on their
    // steps. m_marksMade counts both.
    Marks m_marks{m_blockBudget};
    std::uint64_t m_marksMade = 0, m_plainLines = 0;
    bool m_plainLine = false, m_lineDrawn = false;
    std::vector<Text> m_texts;
    Steps m_steps{m_blockBudget};
    Step m_start, m_from;
    struct Expected {
        Plain operation;
        double argument, x, y, heading;
        bool set = false;
    } m_expected{};
    bool m_started = false;
    bool m_full = false;
    Call m_call;
    std::uint64_t m_operations = 0;
    bool m_lastFailed = false;
    std::uint32_t m_sinceBeat = 0;
    std::function<void()> m_beat;
    Step m_lastPose;
    bool m_onlyThinBlack = true;
    bool m_drawn = false; // a mark other than the first clearing
    int m_depth = 0;
    Watcher m_watcher;
};
