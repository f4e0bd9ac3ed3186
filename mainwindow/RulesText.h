#pragma once

#include "lsystem/LSystem.h"
#include "lsystem/Outline.h"

#include <QString>

#include <cstdint>
#include <optional>

// What the rules dialog says, apart from the form that shows it: its fields
// read once through the engine's own checks, why a figure is refused, and
// the report under the preview.

// 1234567 as "1 234 567", thousands apart by no-break spaces, as every
// count the window shows.

// The fields as typed.
struct RulesFields {
    QString axiom, rules, turn, unit, segment;
    int depth = 0;
    bool fit = true, returnWalk = true;
    int areaWidth = 0, areaHeight = 0;
};

// The system the fields describe, or what is wrong with each field that can
// be said at once.
struct RulesReading {
    std::optional<lsystem::Description> description;
    QString axiom, rules, turn, unit, segment; // what is wrong with each, or nothing
};
RulesReading readRules(const RulesFields& fields);

// Why the engine refused a figure, in the words of the field it is about.
struct RulesRefusal {
    enum class Field { depth, turn, unit, segment } field = Field::depth;
    QString text;
};
RulesRefusal refusalOf(lsystem::BadInput::Reason reason, int depth, const QString& engineText);

// The report under the preview of a figure: its letters, its way back, its
// end, the angle the automatic mode chooses (nullopt while it is sought).
QString rulesReport(const lsystem::Outline& outline, std::optional<double> angle, double unit,
                    int areaWidth, int areaHeight);
