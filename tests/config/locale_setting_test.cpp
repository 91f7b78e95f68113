// Settings such as DefaultLanguage converted to whole numbers.
#include "config/locale_setting.h"

#include <gtest/gtest.h>

namespace config {
namespace {

TEST(LocaleSettingTest, NumbersAreRoundedToWholeOnesAndNothingElseIsANumber) {
  // Halves round to even: 1030.5 gives 1030, 1031.5 gives 1032 and -2.5 gives -2. Surrounding
  // blanks, a sign, a trailing point and an exponent are all accepted, and an underflow such as
  // 1e-400 reads as 0.
  const std::pair<const char*, std::int32_t> numbers[] = {
      {"1031", 1031},    {" 1031 ", 1031}, {"1031.0", 1031}, {"1031.", 1031},
      {".5", 0},         {"1030.5", 1030}, {"1031.5", 1032}, {"-2.5", -2},
      {"1.031e3", 1031}, {"+1031", 1031},  {"1e-400", 0},    {"-2147483648", -2147483647 - 1},
      {"0.4999", 0},
  };
  for (const auto& [text, expected] : numbers) {
    // The sentinel -7 shows whether the value was written.
    std::int32_t value = -7;
    EXPECT_EQ(ParseWholeNumber(text, value), NumberStatus::kNumber) << text;
    EXPECT_EQ(value, expected) << text;
  }
  // A tab is not trimmed like a blank. Out-of-range numbers give kOverflow instead of kNotANumber:
  // 2147483648 is one above the int32 maximum. Any failure leaves the value untouched.
  const std::pair<const char*, NumberStatus> others[] = {
      {"", NumberStatus::kNotANumber},         {"  ", NumberStatus::kNotANumber},
      {"1031 x", NumberStatus::kNotANumber},   {"10 31", NumberStatus::kNotANumber},
      {"nan", NumberStatus::kNotANumber},      {"1e+", NumberStatus::kNotANumber},
      {"--1", NumberStatus::kNotANumber},      {"1031\t", NumberStatus::kNotANumber},
      {"2147483648", NumberStatus::kOverflow}, {"-1e10", NumberStatus::kOverflow},
  };
  for (const auto& [text, status] : others) {
    std::int32_t value = -7;
    EXPECT_EQ(ParseWholeNumber(text, value), status) << text;
    EXPECT_EQ(value, -7) << text;
  }
}

}  // namespace
}  // namespace config
