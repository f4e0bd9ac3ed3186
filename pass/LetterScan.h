#pragma once

#include "platform/TextFile.h"
#include "turtle/Letters.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads the letters F, L and R of a file from a byte on (a place a replay
// reached), handing each to visit(number, letter, offset of the byte after
// it), numbered on from `first`, until visit says false.
template <class Visit>
void scanLetters(const std::string& path, std::int64_t offset, std::uint64_t first, Visit visit,
                 ReadMonitor* monitor = nullptr) {
    TTextFile file(monitor);
    file.Reset(path);
    file.Seek(offset);
    std::uint64_t n = first;
    std::int64_t at = offset;
    bool done = false; // at the last letter of a block before
    file.ReadBlocksWhile([&](const char* p, std::size_t count) -> std::size_t {
        if (done) return 0;
        for (std::size_t i = 0; i < count; ++i)
            if (isCommandLetter(p[i]) && !visit(++n, p[i], at + std::int64_t(i) + 1)) {
                done = true;
                return i + 1;
            }
        at += std::int64_t(count);
        return count;
    });
    file.Close();
}
