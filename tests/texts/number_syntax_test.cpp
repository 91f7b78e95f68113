// The number syntax of the local prompts and the conversion of its texts.
#include "texts/number_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace quillon {
namespace {

// Positions are 1-based: the match advances by one only when the character at the position is in
// the set, and a position past the end never matches and is left as it was.
TEST(MatchCharClass, AdvancesOnlyOverACharacterOfTheSet) {
  std::int16_t position = 1;
  EXPECT_TRUE(MatchCharClass("+-", "-5", position));
  EXPECT_EQ(position, 2);
  EXPECT_FALSE(MatchCharClass("+-", "-5", position));
  EXPECT_EQ(position, 2);
  position = 3;  // past the end
  EXPECT_FALSE(MatchCharClass("5", "-5", position));
  EXPECT_EQ(position, 3);
}

// Blanks may stand around and between the sign and the digits but not inside the digits;
// -2147483649 passes because the syntax check does not look at range.
TEST(IsIntegerText, AcceptsBlanksAroundSignsAndDigits) {
  for (const char* text : {"12", " - 3 ", "+ 7", "0", "0042", "-2147483649"}) {
    EXPECT_TRUE(IsIntegerText(text)) << '"' << text << '"';
  }
  for (const char* text : {"1.0", "", "-", " ", "3 4", "+-3", "1e3", "7x", "--1"}) {
    EXPECT_FALSE(IsIntegerText(text)) << '"' << text << '"';
  }
}

// A real has digits on at least one side of the point and an optional E or D exponent. A blank may
// follow the letter or its sign but not come before the letter or the point, and a comma is no
// decimal point.
TEST(IsRealText, AcceptsPointsAndExponents) {
  for (const char* text : {"1.", ".5", "-2.5e-3", "7D 2", "1.5E+ 3", " + 0.0 ", "3", "1d-0"}) {
    EXPECT_TRUE(IsRealText(text)) << '"' << text << '"';
  }
  for (const char* text : {".", "e5", "1e", "1.2.3", "7 D2", "", "-", "1e+", "1,5", "1 .5"}) {
    EXPECT_FALSE(IsRealText(text)) << '"' << text << '"';
  }
}

// The position is 16-bit, so a text too long for it to index is refused rather than wrapping,
// while 32765 characters still pass.
TEST(IsIntegerText, AVeryLongTextFailsInsteadOfOverflowingThePosition) {
  EXPECT_TRUE(IsIntegerText(std::string(32765, '1')));
  EXPECT_FALSE(IsIntegerText(std::string(40000, '1')));
  EXPECT_FALSE(IsRealText(std::string(40000, '1')));
}

// IntegerValue gives nullopt outside the int32 range instead of wrapping, while IntegerBound
// clamps to the nearer limit.
TEST(IntegerValue, ReadsTheValueAndRejectsWhatLiesBeyond32Bits) {
  EXPECT_EQ(IntegerValue(" - 3 "), -3);
  EXPECT_EQ(IntegerValue("+ 0007"), 7);
  EXPECT_EQ(IntegerValue("2147483647"), 2147483647);
  EXPECT_EQ(IntegerValue("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(IntegerValue("2147483648"), std::nullopt);
  EXPECT_EQ(IntegerValue("-2147483649"), std::nullopt);
  EXPECT_EQ(IntegerValue("4294967296"), std::nullopt);  // would wrap to 0
  EXPECT_EQ(IntegerValue("1.5"), std::nullopt);
  EXPECT_EQ(IntegerBound("99999999999"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(IntegerBound("-99999999999"), std::numeric_limits<std::int32_t>::min());
}

// Reading uses the point whatever the locale, with D as an exponent letter ("7D 2" is 700).
// Overflow gives nullopt and underflow gives 0, while RealBound turns overflow into the infinity
// of the value's sign.
TEST(RealValue, ReadsPointExponentAndBlanksWhateverTheLocale) {
  EXPECT_EQ(RealValue("1."), 1.0);
  EXPECT_EQ(RealValue(".5"), 0.5);
  EXPECT_EQ(RealValue("-2.5e-3"), -0.0025);
  EXPECT_EQ(RealValue("7D 2"), 700.0);
  EXPECT_EQ(RealValue("1.5E+ 3"), 1500.0);
  EXPECT_EQ(RealValue(" - 12.25 "), -12.25);
  EXPECT_EQ(RealValue("1e999"), std::nullopt);
  EXPECT_EQ(RealValue("1e-999"), 0.0);
  EXPECT_EQ(RealValue("1,5"), std::nullopt);
  EXPECT_EQ(RealBound("-1e999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(RealBound("0.0001e99999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(RealBound("1000e-99999"), 0.0);
}

}  // namespace
}  // namespace quillon
