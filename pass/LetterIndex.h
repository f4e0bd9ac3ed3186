#pragma once

#include "turtle/Place.h"

#include <cstdint>
#include <string>
#include <vector>

class ReadMonitor;

// Where a file's letters F, L and R stand: the byte after every
// `interval`-th of them, and the first and the last F of each interval, so
// that a step of the path forward or back reads at most one interval of
// the file, however far the nearest F is. Made by one reading of the file.
class LetterIndex {
public:
    static constexpr std::uint64_t interval = std::uint64_t(1) << 16;

    LetterIndex() = default;
    // Reads the file from its start; throws EInOutError when it cannot,
    // and whatever the monitor throws.
    explicit LetterIndex(const std::string& file, ReadMonitor* monitor = nullptr);

    std::uint64_t letters() const { return m_letters; }

    // The letter of the next F after `letter` (letters() when there is
    // none), and of the last F before it (0 when there is none).
    std::uint64_t stepForward(std::uint64_t letter) const;
    std::uint64_t stepBack(std::uint64_t letter) const;

    // The line and column of the letter's own byte (letter 1 … letters()),
    // read from at most one interval of the file; {1, 1} for letter 0.
    TextPlace placeOf(std::uint64_t letter) const;

private:
    // Interval k holds the letters k·interval + 1 … (k + 1)·interval; it is
    // read from the byte after letter k·interval on.
    struct Span {
        std::int64_t offset = 0;
        std::uint64_t firstStep = 0, lastStep = 0; // 0: no F in it
        TextPlace start;                           // of the byte at offset
        char before = 0;                           // the byte before it
    };
    std::uint64_t scan(std::size_t span, std::uint64_t below, bool last) const;

    std::string m_file;
    std::uint64_t m_letters = 0;
    std::vector<Span> m_spans;
};
