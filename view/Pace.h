#pragma once

#include "api/pace.h"

#include <array>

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
