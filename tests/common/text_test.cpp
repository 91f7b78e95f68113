// The shared text helpers: trimming with the caller's set of characters and
// ASCII-only case changes.
#include "common/text.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(TextTest, TrimRemovesOnlyTheNamedCharactersAtEitherEnd) {
  const struct {
    const char* text;
    std::string_view trimmed;
    const char* both;
    const char* trailing;
  } cases[] = {
      {"  X axis  ", kBlanks, "X axis", "  X axis"},
      {"", kBlanks, "", ""},
      {"   ", kBlanks, "", ""},
      {"\tY ", kBlanks, "\tY", "\tY"},
      {"\tY ", kBlanksAndTabs, "Y", "\tY"},
      {" Z\r\n", kWhiteSpace, "Z", " Z"},
      {" Z\r\n", kBlanks, "Z\r\n", " Z\r\n"},
      {"a b", kBlanks, "a b", "a b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Trim(c.text, c.trimmed), c.both) << '"' << c.text << '"';
    EXPECT_EQ(TrimTrailing(c.text, c.trimmed), c.trailing) << '"' << c.text << '"';
  }
}

TEST(TextTest, CaseChangesAsciiLettersOnly) {
  EXPECT_EQ(Upper("ho x1.5 ;z"), "HO X1.5 ;Z");
  EXPECT_EQ(Lower("Step Bar.DAT"), "step bar.dat");
  // Bytes of other characters (here UTF-8 of "ä") are left as they are.
  EXPECT_EQ(Upper("\xc3\xa4"), "\xc3\xa4");
  EXPECT_EQ(Lower("\xc3\x84"), "\xc3\x84");
  EXPECT_EQ(LowerChar('Q'), 'q');
  EXPECT_EQ(LowerChar('@'), '@');
}

}  // namespace
}  // namespace common
