// Field formatters, trigonometry in degrees and the timed pause.
#include "main/prompt_helpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/fake/fake_platform.h"

namespace quillon {
namespace {

// The cases cover padding, zero-filled columns and overflow. When the digits do not fit, every
// column becomes a star: 123456 needs six columns but "###0" has four, so it gives "****". A minus
// keeps its own column, so -1234 gives "-***". An empty pattern gives empty text.
TEST(FormatIntegerField, RightAlignsOrFillsWithStars) {
  struct Case {
    std::int32_t value;
    const char* pattern;
    const char* expected;
  };
  for (const Case& c :
       {Case{42, "  ###0", "    42"}, Case{-42, "###0", " -42"}, Case{7, "000", "007"},
        Case{1234, "###0", "1234"}, Case{123456, "###0", "****"}, Case{-123456, "###0", "-***"},
        Case{-1234, "###0", "-***"}, Case{5, "", ""}}) {
    EXPECT_EQ(FormatIntegerField(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
  }
}

// On overflow the point stays in its pattern column and only the digit columns turn to stars, as
// in "***.**". 123.456 is rounded to two places, giving 123.46.
TEST(FormatRealField, KeepsThePointInTheStarRow) {
  struct Case {
    double value;
    const char* pattern;
    const char* expected;
  };
  for (const Case& c : {Case{3.14159, "##0.00", "  3.14"}, Case{-3.14159, " ##0.00", "  -3.14"},
                        Case{12345.6, "##0.00", "***.**"}, Case{-1234.5, "##0.00", "-**.**"},
                        Case{123.456, "##0.00", "123.46"}, Case{123456.0, "#0", "**"}}) {
    EXPECT_EQ(FormatRealField(c.value, c.pattern, '.'), c.expected) << c.value << " " << c.pattern;
  }
  // Under a comma locale the number takes the platform's separator.
  platform::FakePlatform comma;
  // The separator is an argument of FormatRealField, taken here from the fake's DecimalSeparator
  // rather than from any locale the formatter reads itself.
  comma.decimal_separator = ',';
  EXPECT_EQ(FormatRealField(-3.14159, " ##0.00", comma.DecimalSeparator()), "  -3,14");
}

TEST(Degrees, UseTheFactorOfEarlierReleases) {
  // The factor is the double with the bytes 3A 9D 52 A2 46 DF 91 3F.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(kDegreesToRadians), 0x3F91DF46A2529D3Aull);
  EXPECT_NEAR(SinDeg(30), 0.5, 1e-15);
  EXPECT_NEAR(CosDeg(60), 0.5, 1e-15);
  // Zero times the factor is exactly zero, so sine and cosine of 0 can be compared exactly rather
  // than within a tolerance.
  EXPECT_EQ(SinDeg(0), 0.0);
  EXPECT_EQ(CosDeg(0), 1.0);
}

// The fake clock moves instead of blocking. 1.2346 s rounds to 1235 ms. The message posted at 500
// ms falls inside that wait, so PauseSeconds must deliver it on the way.
TEST(PauseSeconds, WaitsToTheNearestMillisecondWhileDeliveringMessages) {
  platform::FakePlatform fake;
  const platform::Tick start = fake.TickCount();
  bool delivered = false;
  fake.PostMessageAt(start + 500, [&] { delivered = true; });
  PauseSeconds(fake, 1.2346);
  EXPECT_TRUE(delivered);
  EXPECT_EQ(fake.TickCount(), start + 1235);
}

// 0.0004 s rounds to 0 ms, so it counts as no wait, like zero, a negative value and NaN; the clock
// must not move at all.
TEST(PauseSeconds, ANonPositiveOrUndefinedWaitReturnsAtOnce) {
  platform::FakePlatform fake;
  const platform::Tick start = fake.TickCount();
  PauseSeconds(fake, 0);
  PauseSeconds(fake, -3);
  PauseSeconds(fake, 0.0004);
  PauseSeconds(fake, std::nan(""));
  EXPECT_EQ(fake.TickCount(), start);
}

}  // namespace
}  // namespace quillon
