#pragma once

#include <array>
#include <cstdint>

// The command file's alphabet, written here once: F steps, L turns left, R
// turns right; their lower case, the likeliest mistake in a file, is told
// apart; every other byte is skipped. Loops that read every byte switch on
// the letters themselves; everything else reads the table.
inline constexpr char stepLetter = 'F', leftLetter = 'L', rightLetter = 'R';
inline constexpr char lowerStep = 'f', lowerLeft = 'l', lowerRight = 'r';

enum class Letter : std::uint8_t { other, step, left, right, lowerCase };

inline constexpr std::array<Letter, 256> letterTable = [] {
    std::array<Letter, 256> table{};
    table[static_cast<unsigned char>(stepLetter)] = Letter::step;
    table[static_cast<unsigned char>(leftLetter)] = Letter::left;
    table[static_cast<unsigned char>(rightLetter)] = Letter::right;
    for (const char c : {lowerStep, lowerLeft, lowerRight})
        table[static_cast<unsigned char>(c)] = Letter::lowerCase;
    return table;
}();

inline constexpr Letter letterOf(char c) {
    return letterTable[static_cast<unsigned char>(c)];
}

// The letters a replay acts on.
inline constexpr bool isCommandLetter(char c) {
    const Letter letter = letterOf(c);
    return letter == Letter::step || letter == Letter::left || letter == Letter::right;
}
