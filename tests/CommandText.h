#pragma once

#include <cstdint>
#include <string>

// s, n times over: command files are long runs of a few letters.
inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// What a command file's text holds, counted as the robot reads it.
inline bool isCommand(char c) {
    return c == 'F' || c == 'L' || c == 'R';
}

// The letter F, L or R reached with the m-th F of the text (0 for none; the
// last letter when the text has fewer F).
inline std::uint64_t letterOfStep(const std::string& text, std::uint64_t m) {
    std::uint64_t letters = 0, steps = 0;
    for (const char c : text) {
        if (!isCommand(c)) continue;
        ++letters;
        if (c == 'F' && ++steps == m) return letters;
    }
    return m == 0 ? 0 : letters;
}

// How many characters of the text are one of these.
inline std::uint64_t countOf(const std::string& text, const std::string& of) {
    std::uint64_t n = 0;
    for (const char c : text)
        n += of.find(c) != std::string::npos;
    return n;
}
