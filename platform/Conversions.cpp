#include "platform/Conversions.h"

#include "platform/Errors.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

TFormatSettings DefaultFormatSettings;

namespace {
constexpr std::size_t maxFieldLength = 255;

std::size_t skipBlanks(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return i;
}

// A character that is no digit becomes 99, above every base used here, so the caller's one test
// against the base refuses letters and signs as well as an 8 in octal text.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

locale_t cLocale() {
    // Created on the first call and kept for later ones; the locale of the process itself is not
    // changed.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}
} // namespace

void Val(const std::string& s, std::int32_t& value, int& code) {
    value = 0;
    // Position 0 becomes status 1, and a text that ends too early gets its length + 1: "$" alone
    // gives 2. The value is already 0 by then.
    const auto fail = [&](std::size_t at) { code = int(at) + 1; };
    if (s.size() > maxFieldLength) return fail(0);
    std::size_t i = skipBlanks(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    unsigned base = 10;
    if (i < s.size()) {
        const char c = s[i];
        // The sign comes before the prefix, so "-$10" is -16. A 0 counts as a prefix only with an
        // x after it; "012" stays decimal.
        if (c == '$' || c == 'x' || c == 'X')
            base = 16, ++i;
        else if (c == '%')
            base = 2, ++i;
        else if (c == '&')
            base = 8, ++i;
        else if (c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X'))
            base = 16, i += 2;
    }
    if (i >= s.size()) return fail(i);

    // Decimal text must fit a signed 32-bit value; prefixed text any 32-bit pattern.
    const std::uint64_t limit =
        base == 10 ? (negative ? 2147483648ull : 2147483647ull) : 0xFFFFFFFFull;
    std::uint64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        const int d = digitValue(s[i]);
        if (d >= int(base)) return fail(i);
        magnitude = magnitude * base + unsigned(d);
        // Tested after each digit, so magnitude never exceeds 32 bits before the next
        // multiplication and cannot overflow its 64. "2147483648" is refused at its last digit,
        // with status 10.
        if (magnitude > limit) return fail(i);
    }
    const std::uint32_t pattern = std::uint32_t(magnitude);
    // Negated as unsigned, since the magnitude of "-2147483648" has no positive signed
    // counterpart. Prefixed text wraps the same way: "-$FFFFFFFF" is 1.
    value = std::int32_t(negative ? 0u - pattern : pattern);
    code = 0;
}

void Val(const std::string& s, double& value, int& code) {
    value = 0;
    const auto fail = [&](std::size_t at) { code = int(at) + 1; };
    if (s.size() > maxFieldLength) return fail(0);
    const std::size_t start = skipBlanks(s);
    std::size_t i = start;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counts digits on both sides of the point together, so ".5" and "5." are numbers but "." is
    // not.
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0) return fail(i);
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0) return fail(i);
    }
    // Blanks are skipped only in front: "1 " fails with status 2.
    if (i != s.size()) return fail(i);

    // The text is known to be plain decimal, so strtod reads exactly it and
    // rounds it correctly; the C locale keeps the point as the separator.
    errno = 0;
    const double result = strtod_l(s.c_str() + start, nullptr, cLocale());
    // ERANGE is also set for results too small, so the infinity test picks out the overflow:
    // "1e400" throws, "1e-400" gives 0. When it throws, value is 0 and code has not been written.
    if (errno == ERANGE && std::isinf(result)) throw EOverflow();
    value = result;
    code = 0;
}

// Points already in the text stay, so with a comma as separator "1,5" and "1.5" read alike, while
// "1.234,5" gets two points and Val stops at position 6. A separator of several bytes shortens the
// text, and Val's positions then count in the shortened one.
std::string withPoint(const std::string& text, const std::string& separator) {
    if (separator.empty() || separator == ".") return text;
    std::string read;
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, separator.size(), separator) == 0) {
            read += '.';
            at += separator.size();
        } else {
            read += text[at++];
        }
    }
    return read;
}

void ValField(const std::string& text, double& value, int& code) {
    Val(withPoint(text, DefaultFormatSettings.DecimalSeparator), value, code);
}

std::optional<double> readDecimal(const std::string& text, const std::string& separator) {
    // Val would skip leading blanks, so they are refused here; decimalTooLarge has the same test
    // to agree with this function.
    if (text.empty() || text[0] == ' ' || text[0] == '\t') return std::nullopt;
    double value = 0;
    int code = 0;
    try {
        Val(withPoint(text, separator), value, code);
    } catch (const EOverflow&) {
        return std::nullopt;
    }
    if (code != 0 || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool decimalTooLarge(const std::string& text, const std::string& separator) {
    if (text.empty() || text[0] == ' ' || text[0] == '\t') return false;
    double value = 0;
    int code = 0;
    try {
        Val(withPoint(text, separator), value, code);
    } catch (const EOverflow&) {
        return true;
    }
    // Malformed text ends here too: Val reports it through code, not by throwing.
    return false;
}

std::string fixedPoint(double value, int decimals) {
    // The largest double takes 309 digits before the point, which with a sign and the point leaves
    // room for 89 decimals.
    char text[400];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

std::string shortestDecimal(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

double shownHeading(double heading, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // With one decimal 359.97 rounds to 360.0 and is shown as 0. At most one turn is taken off,
    // and a negative heading stays negative.
    double shown = std::round(heading * scale) / scale;
    if (shown >= 360) shown -= 360;
    return shown == 0 ? 0.0 : shown; // never -0
}

std::string IntToStr(std::int64_t value) {
    return std::to_string(value);
}

std::string FloatToStr(double value) {
    if (std::isnan(value)) return "Nan";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    if (value == 0) return "0";

    // Round to 15 significant digits first; the exponent of the rounded
    // value decides the notation.
    char buffer[40];
    // One digit before the mark and 14 after it: 1234.5 becomes "1.23450000000000e+03", hence
    // digits "12345" and exponent 3, and in the end "1234.5" with a point as separator. The single
    // character after the first digit is skipped unread, whichever mark snprintf put there.
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const std::string text(buffer);
    const bool negative = text[0] == '-';
    const std::size_t mantissaStart = negative ? 1 : 0;
    const std::size_t ePos = text.find('e');
    std::string digits =
        text.substr(mantissaStart, 1) + text.substr(mantissaStart + 2, ePos - mantissaStart - 2);
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const std::string& sep = DefaultFormatSettings.DecimalSeparator;
    std::string out = negative ? "-" : "";
    // 0.00001 has exponent -5 and is still written out, with four zeros after the mark; 0.000001
    // becomes "1E-6".
    if (exponent < -5 || exponent >= 15) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += sep + digits.substr(1);
        out += 'E';
        if (exponent < 0) out += '-';
        out += std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        out += "0" + sep + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else {
        const std::size_t intDigits = std::size_t(exponent) + 1;
        // Zeros stripped from the digits are put back where they carry the size: 1200 has digits
        // "12" and four integer places.
        if (digits.size() <= intDigits) {
            out += digits + std::string(intDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, intDigits) + sep + digits.substr(intDigits);
        }
    }
    return out;
}
