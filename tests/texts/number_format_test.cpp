// Format patterns, fixed-width fields and the number-text form.
#include "texts/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace texts {
namespace {

struct PatternCase {
  double value;
  const char* pattern;
  const char* expected;
};

// # is an optional digit and 0 a required one; integer digits beyond the pattern are kept in full
// (164000 in "00000"), and the value is rounded to the pattern's decimals, so 12.5 with no
// decimals gives 13.
TEST(FormatNumberTest, PatternsInUse) {
  const PatternCase cases[] = {
      {3.14159, "####0.000", "3.142"},
      {7, "00000", "00007"},
      {164000, "00000", "164000"},
      {-1.5, "####0.000", "-1.500"},
      {0, "####0.000", "0.000"},
      {0.25, "#0.0000000000", "0.2500000000"},
      {1.0000125, "#0.0000000000", "1.0000125000"},
      {12.3456, "#####0.0000", "12.3456"},
      {123456.7891, "####0.000", "123456.789"},
      {5, "##0", "5"},
      {12.5, "##########0", "13"},
      {101.6, "####0.0", "101.6"},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.pattern, '.'), c.expected) << c.value << " " << c.pattern;
  }
}

// Halves round away from zero even where the double lies just below the half, as with 1.005 and
// 2.675. A carry ripples up (999.96 to 1000.0), and a value that rounds to zero loses its sign
// (-0.04 gives 0.0).
TEST(FormatNumberTest, HalvesRoundAwayFromZero) {
  const PatternCase cases[] = {
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {0.125, "0.00", "0.13"},
      {-0.125, "0.00", "-0.13"},
      {1.005, "0.00", "1.01"},
      {2.675, "0.00", "2.68"},
      {9.9995, "0.000", "10.000"},
      {0.4999, "0", "0"},
      {999.96, "##0.0", "1000.0"},
      {-0.04, "0.0", "0.0"},  // rounds to zero: no sign
      {0.0005, "0.000", "0.001"},
      {0.00049, "0.000", "0.000"},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.pattern, '.'), c.expected) << c.value << " " << c.pattern;
  }
}

TEST(FormatNumberTest, SeparatorAndOptionalDecimals) {
  EXPECT_EQ(FormatNumber(3.14159, "####0.000", ','), "3,142");
  EXPECT_EQ(FormatNumber(1.5, "0.##", '.'), "1.5");
  EXPECT_EQ(FormatNumber(2, "0.##", '.'), "2");
  EXPECT_EQ(FormatNumber(0.5, "#.00", '.'), ".50");
}

// The field is as wide as the pattern: short results get blanks on the left, and long ones are cut
// from the left, so 123456.789 in nine places loses its leading 1 and a negative value can lose
// its sign.
TEST(FormatFieldTest, RightAlignedAndCutOnTheLeft) {
  const PatternCase cases[] = {
      {3.14159, "####0.000", "    3.142"},
      {-1.5, "####0.000", "   -1.500"},
      {123456.7891, "####0.000", "23456.789"},
      {-123456.5, "####0.00000", "23456.50000"},  // sign lost with the digits
      {123456.5, "####0.00000", "23456.50000"},
      {25.4, "####0.00000", "   25.40000"},
      {0.5, "##########0", "          1"},
  };
  for (const PatternCase& c : cases) {
    const std::string field = FormatField(c.value, c.pattern, '.');
    EXPECT_EQ(field, c.expected) << c.value << " " << c.pattern;
    EXPECT_EQ(field.size(), std::string(c.pattern).size());
  }
  EXPECT_EQ(FormatField(3.14159, "####0.000", ','), "    3,142");
  // The integer form pads and cuts the same way: 12345 in "##0" keeps only 345.
  EXPECT_EQ(FormatFieldLong(2, "##0"), "  2");
  EXPECT_EQ(FormatFieldLong(-7, "##0"), " -7");
  EXPECT_EQ(FormatFieldLong(12345, "##0"), "345");
}

struct TextCase {
  double value;
  const char* number_text;
};

// A blank stands where a positive sign would go, the leading zero before the point is dropped, and
// 15 significant digits are kept (0.1 + 0.2 prints .3). 1e15 and 1e-14 take the E form while
// 999999999999999 and 1e-9 do not, and negative zero prints as 0.
TEST(NumberTextTest, PlainAndExponentForms) {
  const TextCase cases[] = {
      {12, " 12"},
      {-3.5, "-3.5"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {0.125, " .125"},
      {0, " 0"},
      {-0.0, " 0"},
      {19.05, " 19.05"},
      {1.0000125, " 1.0000125"},
      {0.9999873, " .9999873"},
      {1e-14, " 1E-14"},
      {-1.5e20, "-1.5E+20"},
      {1e15, " 1E+15"},
      {999999999999999, " 999999999999999"},
      {1e-9, " .000000001"},
      {0.1 + 0.2, " .3"},  // 15 significant digits
      {1.0 / 3, " .333333333333333"},
      {123456789.123456789, " 123456789.123457"},
      {-50.8, "-50.8"},
      {1e100, " 1E+100"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(NumberText(c.value), c.number_text) << c.value;
}

// NumToText is NumberText without the blank for a positive sign; LongToText also handles the int32
// minimum, whose magnitude does not fit an int32.
TEST(NumberTextTest, TextFormsHaveNoBlanks) {
  EXPECT_EQ(NumToText(0.5), ".5");
  EXPECT_EQ(NumToText(-0.25), "-.25");
  EXPECT_EQ(NumToText(12), "12");
  EXPECT_EQ(NumToText(1e-14), "1E-14");
  EXPECT_EQ(NumToText(22.5), "22.5");
  EXPECT_EQ(LongToText(-7), "-7");
  EXPECT_EQ(LongToText(0), "0");
  EXPECT_EQ(LongToText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

// NaN and the infinities print as words, the field form right-aligns "Inf", and the largest double
// formats with all 309 of its integer digits.
TEST(NumberTextTest, NonFiniteValuesDoNotCrash) {
  EXPECT_EQ(NumToText(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(NumToText(-std::numeric_limits<double>::infinity()), "-Inf");
  EXPECT_EQ(FormatField(std::numeric_limits<double>::infinity(), "####0.000", '.'), "      Inf");
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::max(), "0", '.').size(), 309u);
}

}  // namespace
}  // namespace texts
