// The string tables Quillon ships, loaded from the built libraries through
// the system's platform: every text the program uses exists in every language
// and has the shape its use needs.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "platform/operator_channel.h"
#include "platform/system_platform.h"
#include "support/program_text.h"
#include "texts/string_table.h"

namespace texts {
namespace {

constexpr char kCheckLine[] = "LINEARITY STRING FILE... DO NOT TRANSLATE THIS LINE";

class SilentChannel : public platform::OperatorChannel {
 public:
  void Show(const std::string&) override {}
  std::optional<std::string> Ask(const std::string&, platform::AnswerKind,
                                 const std::string&) override {
    return std::nullopt;
  }
};

// Every ID the program fetches.
std::vector<std::int32_t> UsedIds() {
  std::vector<std::int32_t> ids = {110000, 110001, 110002, 110003, 164000,
                                   164001, 164002, 164013, 164033, 164034};
  auto add = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t id = from; id <= to; ++id) ids.push_back(id);
  };
  add(164014, 164029);
  add(164036, 164123);
  add(164125, 164144);
  add(164146, 164156);
  add(164160, 164164);
  add(164300, 164351);  // the calibration report page
  add(164400, 164408);
  add(164410, 164424);
  add(164430, 164448);
  add(164450, 164468);  // the menu's note and the console's lines after a run
  return ids;
}

// The markers each text must hold for the values put into it.
const std::map<std::int32_t, std::vector<std::string>>& Markers() {
  static const std::map<std::int32_t, std::vector<std::string>> markers = [] {
    std::map<std::int32_t, std::vector<std::string>> m;
    for (std::int32_t id : {110000, 110001, 110002, 110003, 164000}) m[id] = {"%0%"};
    for (std::int32_t id : {164051, 164056, 164057, 164058, 164059, 164060, 164067, 164068,
                            164070, 164075, 164077, 164078, 164080, 164081, 164082, 164083,
                            164084, 164085, 164090, 164092, 164129, 164130, 164131}) {
      m[id] = {"?1?"};
    }
    m[164063] = m[164064] = m[164119] = {"?1?", "?2?"};
    m[164161] = m[164323] = m[164337] = {"?1?"};
    for (std::int32_t id : {164403, 164406, 164407, 164408}) m[id] = {"?1?"};
    m[164401] = m[164402] = m[164433] = {"?1?", "?2?", "?3?", "?4?"};
    for (std::int32_t id : {164420, 164436, 164437, 164438, 164439, 164441}) m[id] = {"?1?"};
    m[164435] = {"?1?", "?2?", "?3?"};
    m[164345] = m[164444] = {"?1?"};
    m[164350] = {"?1?", "?2?", "?3?"};
    m[164448] = {"?1?", "?2?"};
    m[164055] = {"?1?", "?2?", "?3?"};
    m[164451] = m[164454] = {"?1?", "?2?", "?3?", "?4?"};
    for (std::int32_t id : {164452, 164456, 164457, 164458, 164460, 164465, 164466})
      m[id] = {"?1?"};
    m[164459] = m[164463] = m[164464] = {"?1?", "?2?"};
    m[164461] = {"?1?", "?2?", "?3?", "?4?", "?5?"};
    m[164462] = m[164467] = {"?1?", "?2?", "?3?"};
    m[164468] = {"?1?", "?2?"};
    return m;
  }();
  return markers;
}

// Questions answered through the host's yes/no prompt, which takes Y or N.
const std::set<std::int32_t> kYesNo = {164020, 164040, 164043, 164044, 164049, 164052, 164065,
                                       164066, 164068, 164069, 164074, 164076, 164086, 164091,
                                       164121, 164122, 164125, 164127, 164142, 164408};

// Whether `letter` stands alone in the text, as in "(Y/N)" or "Y = ja".
bool HasWord(const std::string& text, char letter) {
  auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == letter && (i == 0 || !alnum(text[i - 1])) &&
        (i + 1 == text.size() || !alnum(text[i + 1]))) {
      return true;
    }
  }
  return false;
}

// Characters, not bytes: the German texts hold umlauts.
std::size_t Width(const std::string& text) { return test_support::CharacterCount(text); }

// The shipped tables of one language, read through the system's platform.
struct Shipped {
  explicit Shipped(std::int32_t locale) {
    table.InitStrings();
    table.SetLanguage(locale);
  }
  SilentChannel channel;
  std::unique_ptr<platform::Platform> system = platform::MakeSystemPlatform(
      channel, {"", false, QUILLON_BIN_DIR, platform::DialogStyle::kConsole});
  platform::Platform& platform = *system;
  StringTable table{platform};
};

class ShippedTablesTest : public ::testing::TestWithParam<std::int32_t> {
 protected:
  Shipped shipped_{GetParam()};
  platform::Platform& platform_ = shipped_.platform;
  StringTable& table_ = shipped_.table;
};

TEST_P(ShippedTablesTest, EveryUsedTextExists) {
  for (std::int32_t id : UsedIds()) {
    const platform::LibraryHandle library = table_.GetLibrary(id);
    ASSERT_NE(library, 0u) << table_.language_code() << " library of " << id;
    std::string text;
    EXPECT_GT(platform_.LoadString(library, static_cast<std::uint32_t>(id), text, 1024), 0)
        << table_.language_code() << " text " << id;
    EXPECT_EQ(text.find('@'), std::string::npos) << id << " would break its command line";
  }
  EXPECT_EQ(table_.LoadText(164001), kCheckLine);
}

TEST_P(ShippedTablesTest, TextsHaveTheShapeTheirUseNeeds) {
  for (const auto& [id, markers] : Markers()) {
    const std::string text = table_.LoadText(id);
    for (const std::string& marker : markers) {
      EXPECT_NE(text.find(marker), std::string::npos) << id << " lacks " << marker;
    }
  }
  for (std::int32_t id : kYesNo) {
    const std::string text = table_.GetText(id);
    EXPECT_TRUE(HasWord(text, 'Y') && HasWord(text, 'N')) << id << ": " << text;
  }
  EXPECT_NE(table_.GetText(164151).find("(1/2/3/4/5)"), std::string::npos);
  EXPECT_EQ(table_.GetText(164151).find('('), table_.GetText(164151).find("(1/2/3/4/5)"));
  // Report headings line up with their columns.
  const std::pair<std::int32_t, std::size_t> widths[] = {{164097, 26}, {164100, 54}, {164101, 54},
                                                         {164102, 54}, {164115, 20}, {164116, 44},
                                                         {164117, 56}};
  for (const auto& [id, width] : widths) EXPECT_EQ(Width(table_.GetText(id)), width) << id;
  EXPECT_LE(Width(table_.GetText(164118)), 8u);   // fits the one-run range line
  EXPECT_EQ(table_.GetText(164155).back(), ' ');  // the path follows directly
}

TEST_P(ShippedTablesTest, MissingTextsFallBack) {
  EXPECT_NE(table_.LoadText(164999).find("164999"), std::string::npos);
  EXPECT_NE(table_.LoadText(110999).find("110999"), std::string::npos);
  EXPECT_EQ(table_.LoadText(163001), kResourceFileNotFound);
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTablesTest, ::testing::Values(1033, 1031),
                         [](const auto& info) { return info.param == 1033 ? "ENU" : "DEU"; });

TEST(ShippedTablesTest, EnglishIsPlainAscii) {
  // Texts that go only into the UTF-8 results files (the plot and the
  // report page) may use the signs "±" and "×"; no console shows them.
  const std::set<std::int32_t> utf8_only = {164345, 164443};
  Shipped shipped(1033);
  StringTable& table = shipped.table;
  for (std::int32_t id : UsedIds()) {
    if (utf8_only.count(id)) continue;
    for (unsigned char c : table.LoadText(id)) EXPECT_LT(c, 0x80) << id;
  }
}

TEST(ShippedTablesTest, GermanIsGerman) {
  Shipped shipped(1031);
  StringTable& table = shipped.table;
  EXPECT_EQ(table.GetText(164025), "Ja");
  EXPECT_EQ(table.GetText(164410), "(J/n)");  // Quillon's own yes/no boxes take "j"
  EXPECT_EQ(table.GetText(164412), "j ja");
  EXPECT_EQ(table.GetText(164054), "Anzahl der Geradenpunkte (2 bis 10)");
  EXPECT_NE(table.GetText(164061).find(test_support::ProgramText("gr\xC3\xB6\xC3\x9F"
                                                                 "er")),
            std::string::npos);
}

}  // namespace
}  // namespace texts
