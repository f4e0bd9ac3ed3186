#pragma once

#include <array>

// How fast a drawing is drawn, as the area's menu offers it: at once, or at
// so many pixels of path a second.
enum class Pace { instant, fast, medium, slow };

// Every pace, in the menu's order, with its Slovak name there (a mnemonic
// each) and its speed.
struct PaceChoice {
    Pace pace;
    const char* name;
    double pixelsPerSecond; // 0: at once
};
inline constexpr std::array<PaceChoice, 4> paceChoices{{
    {Pace::instant, "&Okamžite", 0},
    {Pace::fast, "&Rýchlo", 5000},
    {Pace::medium, "&Stredne", 500},
    {Pace::slow, "&Pomaly", 50},
}};

constexpr double pixelsPerSecond(Pace pace) {
    for (const PaceChoice& choice : paceChoices)
        if (choice.pace == pace) return choice.pixelsPerSecond;
    return 0;
}
