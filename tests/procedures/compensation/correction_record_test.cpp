// The correction record's reply reading and write command.
#include "procedures/compensation/correction_record.h"

#include <gtest/gtest.h>

#include <optional>

namespace quillon {
namespace {

TEST(LeadingNumberTest, ReadsTheNumberAtTheStartWithAPeriod) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {" 1.0000125", 1.0000125},
      {".9999873", 0.9999873},
      {"-1.5", -1.5},
      {"+.5", 0.5},
      {"- 2", -2},              // blanks are skipped anywhere
      {"1 000", 1000},          //
      {"1.5abc", 1.5},          // reading stops at the first foreign character
      {"1,5", 1},               // a comma is foreign
      {"1.2.3", 1.2},           //
      {"1.5E3", 1500},          //
      {"1.5d-2", 0.015},        // the exponent letter may be D
      {"2E", 2},                // an exponent without digits is not read
      {"2E+x", 2},              //
      {"1E-14", 1e-14},         //
      {"", std::nullopt},       // no number at all
      {"   ", std::nullopt},    //
      {"abc", std::nullopt},    //
      {".", std::nullopt},      //
      {"-", std::nullopt},      //
      {"E5", std::nullopt},     //
      {"1e400", std::nullopt},  // beyond a double: unreadable, never infinite
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << "'" << c.text << "'";
}

TEST(CorrectionRecordTest, RepliesGiveTheirValuesAndSayWhichWereRead) {
  struct Case {
    const char* reply;
    std::size_t count;
    std::vector<double> values;
    std::vector<bool> known;
  };
  const Case cases[] = {
      {"> 1.0000125, .9999873, 1", 3, {1.0000125, 0.9999873, 1}, {true, true, true}},
      {"> 1, 2, 3, 4, 5", 3, {1, 2, 3}, {true, true, true}},  // fields beyond are ignored
      {"> 1, 2, 3, 4, 5   ", 5, {1, 2, 3, 4, 5}, {true, true, true, true, true}},
      {"> 1, 2, 3", 5, {1, 2, 3, 0, 0}, {true, true, true, false, false}},
      {"> 1, 2", 3, {1, 2, 0}, {true, true, false}},
      {">", 3, {0, 0, 0}, {false, false, false}},
      {"", 3, {0, 0, 0}, {false, false, false}},
      {"> x, , 3", 3, {0, 0, 3}, {false, false, true}},
      {"1, 2, 3", 3, {0, 2, 3}, {false, true, true}},  // the first character is never a value
  };
  for (const Case& c : cases) {
    const CorrectionValues v = ReadCorrectionReply(c.reply, c.count);
    EXPECT_EQ(v.count, c.count);
    for (std::size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(v.value[i], c.values[i]) << c.reply << " value " << i + 1;
      EXPECT_EQ(v.known[i], c.known[i]) << c.reply << " value " << i + 1;
    }
  }
}

TEST(CorrectionRecordTest, TheWriteCarriesNumberTextsWithTheirLeadingBlanks) {
  CorrectionValues v;
  v.value = {1.0000125, 0.9999873, 1, 0, 0};
  EXPECT_EQ(CorrectionWriteCommand(v), "#>SB2, 1.0000125, .9999873, 1");
  v.count = 5;
  v.value = {-1.5, 2, -0.25, 1e-14, 2e14};
  EXPECT_EQ(CorrectionWriteCommand(v), "#>SB2,-1.5, 2,-.25, 1E-14, 200000000000000");
}

}  // namespace
}  // namespace quillon
