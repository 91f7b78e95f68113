// The placeholder systems, the group of an ID and the language codes.
#include "texts/message_format.h"

#include <gtest/gtest.h>

namespace texts {
namespace {

TEST(GroupIdTest, TruncatesToTheThousand) {
  EXPECT_EQ(GroupId(164001), 164000);
  EXPECT_EQ(GroupId(164999), 164000);
  EXPECT_EQ(GroupId(110000), 110000);
  EXPECT_EQ(GroupId(999), 0);
  EXPECT_EQ(GroupId(-1500), -1000);  // toward zero
}

TEST(LanguageCodeTest, TableAndDefault) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {1033, "ENU"}, {1031, "DEU"}, {3079, "DEA"}, {2055, "DES"}, {2052, "CHS"},
      {-1, "PIG"},   {1053, "SVE"}, {3082, "ESN"}, {0, "ENU"},    {9999, "ENU"},
  };
  for (const auto& [locale, code] : cases) EXPECT_EQ(LanguageCode(locale), code) << locale;
}

TEST(ReplaceAllTest, NonOverlappingAndNotRescanned) {
  EXPECT_EQ(ReplaceAll("aaaa", "aa", "b"), "bb");
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAll("x%0%y%0%", "%0%", "%0%%0%"), "x%0%%0%y%0%%0%");
  EXPECT_EQ(ReplaceAll("abc", "z", "q"), "abc");
  EXPECT_EQ(ReplaceAll("", "a", "b"), "");
  EXPECT_EQ(ReplaceAll("Abc", "a", "x"), "Abc");  // case-sensitive
}

TEST(ApplyArgsTest, FillsGivenSlotsInOrder) {
  ArgSlots args;
  args[0] = "KEY";
  args[1] = "V";
  EXPECT_EQ(ApplyArgs("%0% and %0%, %1%, %2% %9%", args), "KEY and KEY, V, %2% %9%");
  // %1 without its closing sign is no placeholder.
  EXPECT_EQ(ApplyArgs("%1 %1%", args), "%1 V");
  // An argument bringing a later placeholder has it filled in turn.
  ArgSlots chained;
  chained[2] = "<%5%>";
  chained[5] = "five";
  EXPECT_EQ(ApplyArgs("a %2% b", chained), "a <five> b");
  // ...but not an earlier one.
  ArgSlots backwards;
  backwards[0] = "zero";
  backwards[3] = "%0%";
  EXPECT_EQ(ApplyArgs("%3%", backwards), "%0%");
  EXPECT_EQ(ApplyArgs("%0%", ArgSlots{}), "%0%");
}

TEST(FillTextTest, FirstOccurrenceOfEachMarker) {
  struct Case {
    const char* text;
    const char* a1;
    const char* a2;
    const char* expected;
  };
  const Case cases[] = {
      {"?1? and ?1?", "X", "", "X and ?1?"},
      {"?2?-?1?", "a", "b", "b-a"},
      {"Face ?1??", "3", "", "Face 3?"},
      // A marker brought in by an earlier argument is found by its step
      // when it comes first.
      {"?1? ?2?", "?2?", "Q", "Q ?2?"},
      {"no markers", "a", "b", "no markers"},
      {"?1", "a", "", "?1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FillText(c.text, c.a1, c.a2, "", "", ""), c.expected) << c.text;
  }
  EXPECT_EQ(FillText("?5??4??3??2??1?", "1", "2", "3", "4", "5"), "54321");
}

TEST(FillTextTest, FillText1RemovesTheOtherMarkersOnce) {
  EXPECT_EQ(FillText1("?1?:?2?:?2?:?3?", "A"), "A::?2?:");
  EXPECT_EQ(FillText1("Touch start face ?1?", "0"), "Touch start face 0");
}

}  // namespace
}  // namespace texts
