// The field conversions never crash, and their verdict agrees with a plain
// reading of the grammar written here again.
#include "platform/Conversions.h"
#include "platform/Errors.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
bool blank(char c) {
    return c == ' ' || c == '\t';
}

// Whole numbers: returns whether valid, and the value.
bool referenceWhole(const std::string& s, std::int64_t& value) {
    // Longer text is invalid whatever it holds, even 256 blanks or zeros.
    if (s.size() > 255) return false;
    std::size_t i = 0;
    while (i < s.size() && blank(s[i]))
        ++i;
    bool neg = false;
    // The sign comes before any base prefix: "-$10" is -16, while "$-10" fails at the minus.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int base = 10;
    // "0x" has to be tried first, or its zero would count as a decimal digit and the x would be
    // refused. i may equal the size here, which compare accepts.
    if (s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0)
        base = 16, i += 2;
    else if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X'))
        base = 16, ++i;
    else if (i < s.size() && s[i] == '%')
        base = 2, ++i;
    else if (i < s.size() && s[i] == '&')
        base = 8, ++i;
    // Blanks, a sign or a prefix with no digit after them are invalid.
    if (i == s.size()) return false;
    unsigned __int128 m = 0;
    for (; i < s.size(); ++i) {
        int d = std::isdigit((unsigned char)s[i])    ? s[i] - '0'
                : std::isxdigit((unsigned char)s[i]) ? std::tolower(s[i]) - 'a' + 10
                                                     : 99;
        // The 99 given to a non-digit is above each base, so this one test refuses "12 ", "&8" and
        // "%2" alike.
        if (d >= base) return false;
        m = m * base + d;
        if (m > 0xFFFFFFFFu) return false;
    }
    if (base == 10) {
        // Decimal text must fit a signed 32-bit integer: "-2147483648" passes, "2147483648" does
        // not.
        if (neg ? m > 2147483648u : m > 2147483647u) return false;
        value = neg ? -std::int64_t(m) : std::int64_t(m);
    } else {
        // The other bases take all 32 bits and wrap: "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1.
        value = std::int32_t(neg ? 0u - std::uint32_t(m) : std::uint32_t(m));
    }
    return true;
}

bool referenceDecimal(const std::string& s) {
    if (s.size() > 255) return false;
    std::size_t i = 0;
    while (i < s.size() && blank(s[i]))
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    int digits = 0;
    while (i < s.size() && std::isdigit((unsigned char)s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && std::isdigit((unsigned char)s[i]); ++i)
            ++digits;
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        int e = 0;
        while (i < s.size() && std::isdigit((unsigned char)s[i]))
            ++i, ++e;
        if (!e) return false;
    }
    return i == s.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::int32_t whole = 7;
    int code = -1;
    Val(text, whole, code);
    std::int64_t expected = 0;
    const bool valid = referenceWhole(text, expected);
    if ((code == 0) != valid || (valid && whole != expected)) std::abort();

    double real = 7;
    bool overflow = false;
    try {
        Val(text, real, code);
    } catch (const EOverflow&) {
        overflow = true;
    }
    const bool validReal = referenceDecimal(text);
    // An overflow is accepted only for text that fits the grammar, and then there is no value left
    // to compare.
    if (overflow) {
        if (!validReal) std::abort();
        return 0;
    }
    if ((code == 0) != validReal) std::abort();
    // Refused text must set the result to 0; the starting 7 shows whether it was written.
    if (!validReal && real != 0) std::abort();
    if (validReal) {
        // Every valid text reads back to the double the C library makes of it.
        const double again = std::strtod(text.c_str(), nullptr);
        if (!(again == real) && !(std::isnan(again) && std::isnan(real))) std::abort();
        // Two infinities would pass the comparison above, so this insists that a value too large
        // for a double was thrown as EOverflow.
        if (std::isinf(real) || std::isnan(real)) std::abort();
    }
    return 0;
}
