/*
 * Checks the conversions between text and numbers: Val, which reads whole or decimal numbers, and
 * FloatToStr, which writes them. Val reports through its code argument, where 0 means the text was
 * read, but a decimal beyond the range of double raises EOverflow instead. The tables drive
 * parameterised tests, one run for each row. The decimal separator lives in the global
 * DefaultFormatSettings, which steers writing but not reading, so tests that change it put it
 * back.
 */
#include "platform/Conversions.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The value counts only in valid rows; the 0 in the others is a filler that is not compared.
struct IntCase {
    const char* text;
    bool valid;
    std::int32_t value;
};

class WholeNumbers : public ::testing::TestWithParam<IntCase> {};

TEST_P(WholeNumbers, ReadAsTheFieldsDo) {
    const IntCase& c = GetParam();
    // Neither start value can pass for a result: 12345 appears in no row, and a code left at -1
    // would fail the valid rows.
    std::int32_t value = 12345;
    int code = -1;
    Val(c.text, value, code);
    EXPECT_EQ(code == 0, c.valid) << '"' << c.text << '"';
    if (c.valid) {
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

// Decimal text must fit the signed range, but prefixed digits may fill all 32 bits and are taken
// as a bit pattern: $FFFFFFFF gives -1, and $100000000 needs a 33rd bit and fails. Binary %101 is
// 5 and octal &17 is 8 + 7 = 15. Blanks and tabs may lead but not trail, and a sign must touch its
// digits.
INSTANTIATE_TEST_SUITE_P(
    Table, WholeNumbers,
    ::testing::Values(IntCase{"100", true, 100}, IntCase{" 100", true, 100},
                      IntCase{"\t\t7", true, 7}, IntCase{"+200", true, 200},
                      IntCase{"-15", true, -15}, IntCase{"0", true, 0}, IntCase{"007", true, 7},
                      IntCase{"2147483647", true, 2147483647},
                      IntCase{"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
                      IntCase{"2147483648", false, 0}, IntCase{"-2147483649", false, 0},
                      IntCase{"x10", true, 16}, IntCase{"X1f", true, 31}, IntCase{"$FF", true, 255},
                      IntCase{"0x10", true, 16}, IntCase{"0XfF", true, 255},
                      IntCase{"%101", true, 5}, IntCase{"&17", true, 15},
                      IntCase{"$FFFFFFFF", true, -1},
                      IntCase{"$80000000", true, std::numeric_limits<std::int32_t>::min()},
                      IntCase{"-$10", true, -16}, IntCase{"$100000000", false, 0},
                      IntCase{"%102", false, 0}, IntCase{"&8", false, 0}, IntCase{"45.5", false, 0},
                      IntCase{"x", false, 0}, IntCase{"y", false, 0}, IntCase{"uhol", false, 0},
                      IntCase{"", false, 0}, IntCase{"   ", false, 0}, IntCase{"-", false, 0},
                      IntCase{"+", false, 0}, IntCase{"$", false, 0}, IntCase{"0x", false, 0},
                      IntCase{"100 ", false, 0}, IntCase{"1 0", false, 0}, IntCase{"- 5", false, 0},
                      IntCase{"+-5", false, 0}, IntCase{"1e3", false, 0}, IntCase{"١٢", false, 0}));

TEST(WholeNumbers, TextLongerThan255IsInvalid) {
    std::int32_t value;
    int code;
    // With the digit appended the text has 256 characters; erasing one blank brings it to 255, the
    // longest accepted.
    std::string text(255, ' ');
    Val(text.append(1, '1'), value, code);
    EXPECT_NE(code, 0);
    text.erase(0, 1);
    Val(text, value, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(value, 1);
}

struct RealCase {
    const char* text;
    bool valid;
    double value;
};

class DecimalNumbers : public ::testing::TestWithParam<RealCase> {};

TEST_P(DecimalNumbers, ReadWithAPointOnly) {
    const RealCase& c = GetParam();
    double value = 12345;
    int code = -1;
    Val(c.text, value, code);
    EXPECT_EQ(code == 0, c.valid) << '"' << c.text << '"';
    // Here the value is checked for refused text too: Val must overwrite the 12345 with 0.
    EXPECT_EQ(value, c.valid ? c.value : 0.0) << '"' << c.text << '"';
}

// Too small is not an error: 1e-400 reads as 0, and the subnormal 4e-320 keeps its value. An
// exponent needs digits after it, and a mantissa needs one on at least one side of the point, so
// "5." and "+.5" are read but "." is not.
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalNumbers,
    ::testing::Values(RealCase{"0.1", true, 0.1}, RealCase{"1", true, 1.0},
                      RealCase{" 2.5", true, 2.5}, RealCase{"\t-3", true, -3.0},
                      RealCase{"+.5", true, 0.5}, RealCase{"5.", true, 5.0},
                      RealCase{"1e3", true, 1000.0}, RealCase{"1E-2", true, 0.01},
                      RealCase{"2.5e+1", true, 25.0}, RealCase{"0.060", true, 0.06},
                      RealCase{"1e-400", true, 0.0}, RealCase{"4e-320", true, 4e-320},
                      RealCase{"1.7976931348623157e308", true, 1.7976931348623157e308},
                      RealCase{"1,5", false, 0}, RealCase{"0,1", false, 0}, RealCase{"", false, 0},
                      RealCase{".", false, 0}, RealCase{"1e", false, 0}, RealCase{"1e+", false, 0},
                      RealCase{"e5", false, 0}, RealCase{"inf", false, 0},
                      RealCase{"nan", false, 0}, RealCase{"0x10", false, 0},
                      RealCase{"1.5 ", false, 0}, RealCase{"--1", false, 0},
                      RealCase{"1.2.3", false, 0}, RealCase{"x", false, 0}));

TEST(DecimalNumbers, BeyondTheDoubleRangeIsAnOverflowError) {
    // The largest double is about 1.7977e308, so 1.8e308 is just past it.
    for (const char* text : {"1e400", "-1e400", "1.8e308"}) {
        double value;
        int code;
        try {
            Val(text, value, code);
            ADD_FAILURE() << text << " did not raise";
        } catch (const EOverflow& e) {
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
    }
}

TEST(DecimalNumbers, ReadThePointWhateverTheSeparatorWritten) {
    // The settings are shared by the whole test program. The checks are EXPECT and not ASSERT, so
    // a failed one still reaches the line that restores them.
    const auto saved = DefaultFormatSettings;
    DefaultFormatSettings.DecimalSeparator = ",";
    double value;
    int code;
    Val("0.25", value, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(value, 0.25);
    Val("0,25", value, code);
    EXPECT_NE(code, 0);
    DefaultFormatSettings = saved;
}

struct FloatText {
    double value;
    const char* point;
    const char* comma;
};

class GeneralFormat : public ::testing::TestWithParam<FloatText> {};

TEST_P(GeneralFormat, WritesFifteenDigitsAtMost) {
    const auto saved = DefaultFormatSettings;
    DefaultFormatSettings.DecimalSeparator = ".";
    EXPECT_EQ(FloatToStr(GetParam().value), GetParam().point);
    DefaultFormatSettings.DecimalSeparator = ",";
    EXPECT_EQ(FloatToStr(GetParam().value), GetParam().comma);
    DefaultFormatSettings = saved;
}

// Fifteen digits hide binary rounding: 0.1 + 0.2 is stored as 0.30000000000000004 and written as
// 0.3. A whole number of sixteen digits, such as 1e15, goes over to an exponent, and so does
// 0.000001, while 0.00001 is still written out.
INSTANTIATE_TEST_SUITE_P(
    Table, GeneralFormat,
    ::testing::Values(FloatText{50 / 1000.0, "0.05", "0,05"},
                      FloatText{51 / 1000.0, "0.051", "0,051"},
                      FloatText{72 / 1000.0, "0.072", "0,072"},
                      FloatText{80 / 1000.0, "0.08", "0,08"}, FloatText{0.0, "0", "0"},
                      FloatText{524.0, "524", "524"}, FloatText{-1.5, "-1.5", "-1,5"},
                      FloatText{0.1 + 0.2, "0.3", "0,3"},
                      FloatText{1.0 / 3, "0.333333333333333", "0,333333333333333"},
                      FloatText{0.00001, "0.00001", "0,00001"}, FloatText{0.000001, "1E-6", "1E-6"},
                      FloatText{123456789012345.0, "123456789012345", "123456789012345"},
                      FloatText{1e15, "1E15", "1E15"}, FloatText{-2.5e20, "-2.5E20", "-2,5E20"}));

TEST(GeneralFormat, EveryCandidateAngleHasItsShortText) {
    for (int i = 50; i <= 80; ++i) {
        // Trailing zeros are cut because FloatToStr writes none: 50 gives "0.050" and then "0.05",
        // 51 stays "0.051". The loop stops at the nonzero tens digit.
        std::string expected = "0.0" + std::to_string(i);
        while (expected.back() == '0')
            expected.pop_back();
        EXPECT_EQ(FloatToStr(i / 1000.0), expected);
    }
}

} // namespace
