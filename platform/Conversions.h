#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The runtime's number conversions. Val reads a field text and reports a
// status: 0 when the whole text is a valid number, otherwise the 1-based
// position where reading stopped (or the length + 1 for a text that ends
// too early).

// Whole numbers: blanks and tabs, a sign, an optional base prefix ($, x, X,
// 0x, 0X hexadecimal; % binary; & octal), digits of that base, nothing after.
// Decimal values must fit 32 bits; prefixed ones may use all 32 bits and are
// read as two's complement ("$FFFFFFFF" is -1).
void Val(const std::string& text, std::int32_t& value, int& code);

// Decimal numbers, always with a point: blanks and tabs, a sign, digits with
// an optional fraction and exponent, nothing after. An invalid text yields 0.
// A valid text beyond the range of a double raises EOverflow; one too small
// for it becomes the nearest double (subnormal or 0).
void Val(const std::string& text, double& value, int& code);

// The text with every separator written as a point, as Val reads it.
std::string withPoint(const std::string& text, const std::string& separator);

// A decimal number typed into the window, in a manual field or in the rules
// dialog: one rule for both, Val's grammar with the point, or with the
// user's decimal separator (the one the window writes) where the point goes.
// Val's status and EOverflow.
void ValField(const std::string& text, double& value, int& code);

// A decimal number as a command line takes it: Val's grammar with
// the point, or with separator where the point goes, and no blank before
// it; a finite value. Knows no locale. nullopt for anything else.
std::optional<double> readDecimal(const std::string& text, const std::string& separator = ".");
// Whether readDecimal refuses the text only for a value beyond the largest
// double (1e400), which is then said as too large rather than as no number.
bool decimalTooLarge(const std::string& text, const std::string& separator = ".");

// value with this many decimals after a point, in every locale: what
// scripts read.
std::string fixedPoint(double value, int decimals);
// The shortest text that reads back as the same double, with a point, in
// every locale ("0.1", "1e+300"): what a script or a message quotes exactly.
std::string shortestDecimal(double value);
// A heading as it is shown with so many decimals: one just under a whole
// turn reads as 0, not 360.
double shownHeading(double heading, int decimals);

std::string IntToStr(std::int64_t value);

// The general format: up to 15 significant digits, fixed notation with
// trailing zeros removed, exponent notation below 0.00001 or at 1E15 and
// above; the decimal separator is the user's, as read at start-up.
std::string FloatToStr(double value);

struct TFormatSettings {
    std::string DecimalSeparator = ".";
};
// Read once from the user's regional settings when the application starts.
extern TFormatSettings DefaultFormatSettings;
