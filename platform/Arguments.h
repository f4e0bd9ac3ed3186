#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

// A command line that asks for no run: help or the version for standard
// output (status 0), or what is wrong with it for standard error (status 2).
struct ArgumentsExit {
    int status = 0;
    std::string text;
};
// What parsing a tool's command line gives: its options, or an exit.
template <class Options> using Parsed = std::variant<Options, ArgumentsExit>;

// Numbers on the command lines of the tools, read strictly.

// Digits only: no sign, no blank, no wrap-around. nullopt when it is not so
// or above limit.
inline std::optional<long long> wholeArgument(const std::string& text, long long limit) {
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit) return std::nullopt;
    }
    return value;
}

// A drawing area as WIDTHxHEIGHT, each 1 to 20000.
inline std::optional<std::pair<int, int>> areaSizeArgument(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto w = wholeArgument(text.substr(0, x), 20000);
    const auto h = wholeArgument(text.substr(x + 1), 20000);
    if (!w || !h || *w < 1 || *h < 1) return std::nullopt;
    return std::pair<int, int>(int(*w), int(*h));
}
