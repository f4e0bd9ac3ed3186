#pragma once

#include "lsystem/Expansion.h"
#include "lsystem/LSystem.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace lsystem {

// Takes the letters of a figure as runs: count letters, each F, L or R.
class LetterSink {
public:
    virtual ~LetterSink() = default;
    virtual void run(char letter, std::uint64_t count) = 0;
};

// Writes the letters 80 to a line, through a buffer, as the examples are
// written; whatever flush throws ends the writing.
class LetterWriter : public LetterSink {
public:
    using Flush = std::function<void(const char*, std::size_t)>;
    explicit LetterWriter(Flush flush) : m_flush(std::move(flush)) {}
    void run(char letter, std::uint64_t count) override;
    void finish(); // the last line ended, everything flushed

private:
    static constexpr std::size_t lineLength = 80;
    void flush();
    Flush m_flush;
    std::vector<char> m_buffer = std::vector<char>(1 << 20);
    std::size_t m_used = 0, m_column = 0;
};

// The path as the robot walks it, followed run by run: the heading is
// counted in letters, so it never drifts. Pixels from the start, y down.
struct Path {
    double unit = 0.06, step = 0.1;
    std::int64_t turns = 0; // R letters minus L letters
    double x = 0, y = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::uint64_t letters = 0, segments = 0;
    void forward(std::uint64_t n);
    void turn(char letter, std::uint64_t n);
};

// What the report says of a written figure.
struct Figures {
    Path path; // the whole path written, return walk included
    std::int64_t segmentLetters = 0;
    double worstTurnError = 0; // degrees, of + - | and the half-turns of [ ]
    enum class Return { added, notNeeded, open } returnWalk = Return::open;
    std::uint64_t returnLetters = 0;
    double openEnd = 0;                   // how far the figure itself ended from its start
    long long centredX = 0, centredY = 0; // the start that centres it in the area
    bool leavesArea = false;              // from the centre of the area
};

// A figure from a description: checked, its segment fitted when asked,
// counted and refused when too large, all on construction (BadInput). The
// walks that takes stop with Cancelled once *cancel is set.
class Figure {
public:
    explicit Figure(Description d, const std::atomic<bool>* cancel = nullptr);

    const Description& description() const { return m_d; }
    std::int64_t segmentLetters() const { return m_segmentLetters; }
    // The letters of the figure and of its return walk, should it need one.
    std::uint64_t forwardLetters() const { return m_count.letters; }

    // Walks the figure into the sink, then back to its start when it does
    // not end there (unless the description says not to).
    Figures walk(LetterSink& sink);
    // The same, written as a command file through flush.
    Figures write(const LetterWriter::Flush& flush);

    // A path closer than this to its start has returned to it.
    static constexpr double closeEnough = 1e-6;

private:
    bool usesAny(const char* symbols) const;
    void checkLetterCosts() const;
    void checkSize(const Expansion::Count& count, const std::string& how) const;
    Figures figures(const Path& path) const;

    Description m_d;
    const std::atomic<bool>* m_cancel;
    std::int64_t m_segmentLetters = 0;
    Expansion::Count m_count;
    bool m_mayReturn = false; // the return walk, if the figure needs it, fits the limit
};

} // namespace lsystem
