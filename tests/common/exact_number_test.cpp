// The shortest text that reads back as the same double, as the data files
// and the simulator's messages write numbers.
#include "common/exact_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>

namespace common {
namespace {

TEST(ExactNumberTest, WritesTheShortestTextThatReadsBack) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},           {-0.0, "-0"},           {12.5, "12.5"}, {-0.25, "-0.25"},
      {100, "100"},       {457.2027, "457.2027"}, {0.1, "0.1"},   {1e300, "1e+300"},
      {127.05, "127.05"}, {2.5, "2.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExactNumber(c.value), c.text) << c.value;
}

TEST(ExactNumberTest, EveryTextReadsBackAsTheSameValue) {
  for (double value : {0.1 + 0.2, 1.0 / 3, std::numeric_limits<double>::max(),
                       std::numeric_limits<double>::denorm_min(), -123456.789012345}) {
    const std::string text = ExactNumber(value);
    double read = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read);
    EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
    EXPECT_EQ(read, value) << text;
  }
}

}  // namespace
}  // namespace common
