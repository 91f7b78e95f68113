// The string table over the fake platform: library search, fallbacks,
// language changes and the text operations built on it.
#include "texts/string_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/app_error.h"
#include "config/reg_entry.h"
#include "platform/fake/fake_platform.h"
#include "platform/hive/hive_registry.h"

namespace texts {
namespace {

using platform::FakePlatform;

// Library paths are a folder plus the language code, the group number and ".DLL". The group number
// is the text ID with its last three digits zeroed, so 164001 and 164099 both use ENU164000.DLL.
// By default the fake's application folder is /opt/quillon/, which is searched first.
constexpr char kAppEnu164[] = "/opt/quillon/ENU164000.DLL";
constexpr char kAppEnu110[] = "/opt/quillon/ENU110000.DLL";

// Each test gets a fresh fake platform, a hive registry it exposes as the installed one, and a
// table bound to that fake.
class StringTableTest : public ::testing::Test {
 protected:
  StringTableTest() {
    // Settings written with SetSetting only reach the table through this pointer. It must point at
    // a live registry whenever SetLanguage may read DefaultLanguage.
    fake_.installed_registry = &registry_;
    // Group 164000 holds its group text 164000, whose %0% slot takes the ID of a missing text. It
    // also holds a tilde-prefixed text, a text with a repeated slot, one with an embedded NUL and
    // one of 2000 bytes.
    fake_.AddLibrary(kAppEnu164, {{164000, "Text %0% is missing."},
                                  {164001, "identification"},
                                  {164002, "~~banner"},
                                  {164003, "raw %0% %1% %2% %0%"},
                                  {164004, std::string("ab\0cd", 5)},
                                  {164005, std::string(2000, 'x')}});
    // Group 110000 has no group text 110000, so a missing ID in it ends at the resource-file
    // message rather than a formatted one.
    fake_.AddLibrary(kAppEnu110, {{110001, "Registry key %0% cannot be opened."}});
    // The only German text; it shows that a language change reads from the DEU library afterwards.
    fake_.AddLibrary("/opt/quillon/DEU164000.DLL", {{164001, "Kennung"}});
  }

  // Writes a text value below SOFTWARE\Corvane\<key>.
  void SetSetting(const std::string& key, const std::string& name, const std::string& value) {
    // A failed ASSERT here leaves only this helper, not the calling test.
    platform::RegKey handle = 0;
    ASSERT_EQ(registry_.CreateKey(platform::kHkeyLocalMachine, "SOFTWARE\\Corvane\\" + key,
                                  platform::kKeyReadWrite, &handle),
              platform::kRegSuccess);
    // The size counts the terminating NUL along with the characters.
    ASSERT_EQ(registry_.SetValue(handle, name, platform::kRegSz, value.c_str(),
                                 static_cast<std::uint32_t>(value.size() + 1)),
              platform::kRegSuccess);
    registry_.CloseKey(handle);
  }

  // A table started in English, as the agent does it.
  StringTable& English() {
    // A nonzero locale is used as given, so this start never reads DefaultLanguage and works
    // without any Common key. The tests map 1033 to ENU.
    table_.InitStrings();
    std::int32_t locale = 1033;
    table_.SetLanguage(locale);
    return table_;
  }

  // Declared before table_, so the fake and the registry are built first and outlive the table,
  // whose destructor unloads libraries through the fake.
  FakePlatform fake_;
  platform::HiveRegistry registry_{""};
  StringTable table_{fake_};
};

// A table that has never had a language set answers every text call with empty text and makes no
// load attempt.
TEST_F(StringTableTest, InactiveTableGivesEmptyTextsAndLoadsNothing) {
  EXPECT_FALSE(table_.active());
  EXPECT_EQ(table_.LoadText(164001), "");
  EXPECT_EQ(table_.GetText(164001), "");
  EXPECT_EQ(table_.FormatText(164003, {"a"}), "");
  EXPECT_EQ(table_.ResolveCaption("@164001"), "");
  EXPECT_EQ(table_.GetLibrary(164001), 0u);
  EXPECT_TRUE(fake_.load_attempts.empty());
}

// Lookup order: the text itself, else the group text with %0% set to the ID, else the
// resource-file message. The message comes when the group text or the whole library is absent.
// LoadText keeps tildes and stops at an embedded NUL.
TEST_F(StringTableTest, FallbackChain) {
  StringTable& table = English();
  const std::pair<std::int32_t, std::string> cases[] = {
      {164001, "identification"},
      {164002, "~~banner"},
      {164099, "Text 164099 is missing."},         // group text with the ID
      {110002, "Error: Resource File Not Found"},  // no group text 110000
      {110000, "Error: Resource File Not Found"},  // missing group text itself
      {165001, "Error: Resource File Not Found"},  // no library at all
      {164004, "ab"},                              // ends at the NUL
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(table.LoadText(id), expected) << id;
}

// Adding the same path again replaces that library, so group 164000 loses its group text. A
// missing ID and the group ID itself then both end at the message.
TEST_F(StringTableTest, MissingGroupTextGivesTheMessage) {
  fake_.AddLibrary(kAppEnu164, {{164001, "only"}});
  StringTable& table = English();
  EXPECT_EQ(table.LoadText(164050), kResourceFileNotFound);
  EXPECT_EQ(table.LoadText(164000), kResourceFileNotFound);
}

// Of the 2000 stored bytes, only the first 1023 come back.
TEST_F(StringTableTest, TextIsCutAt1023Bytes) {
  EXPECT_EQ(English().LoadText(164005), std::string(1023, 'x'));
}

// Three IDs of one group cost a single load attempt. FindLibrary matches the name exactly as
// spelled: the upper-case name gives the same handle as GetLibrary for any ID of the group, and
// the lower-case one gives 0.
TEST_F(StringTableTest, LibraryLoadsOncePerGroup) {
  StringTable& table = English();
  table.LoadText(164001);
  table.LoadText(164002);
  table.LoadText(164099);
  EXPECT_EQ(fake_.load_attempts, std::vector<std::string>{kAppEnu164});
  EXPECT_EQ(table.FindLibrary("\\ENU164000.DLL"), table.GetLibrary(164500));
  EXPECT_EQ(table.FindLibrary("\\enu164000.dll"), 0u);
}

// Search order is the application folder, then InstallDirectory from the Common key plus "Bin".
// Here the first attempt fails and the second succeeds.
TEST_F(StringTableTest, LibraryFoundInTheInstallDirectoryBin) {
  SetSetting("Common", "InstallDirectory", "/srv/corvane");
  fake_.AddLibrary("/srv/corvane/Bin/ENU166000.DLL", {{166001, "from bin"}});
  StringTable& table = English();
  EXPECT_EQ(table.LoadText(166001), "from bin");
  EXPECT_EQ(fake_.load_attempts, (std::vector<std::string>{"/opt/quillon/ENU166000.DLL",
                                                           "/srv/corvane/Bin/ENU166000.DLL"}));
}

// The separator added before and after Bin follows the folder text, so a backslash folder gets
// backslashes.
TEST_F(StringTableTest, WindowsFoldersKeepBackslashes) {
  SetSetting("Common", "InstallDirectory", "C:\\Corvane");
  fake_.app_folder = "C:\\Quillon\\";
  English().LoadText(167001);
  EXPECT_EQ(fake_.load_attempts, (std::vector<std::string>{"C:\\Quillon\\ENU167000.DLL",
                                                           "C:\\Corvane\\Bin\\ENU167000.DLL"}));
}

// A group whose library is found nowhere is not remembered. Two texts times two folders give 4
// attempts, and nothing stays loaded.
TEST_F(StringTableTest, FailedGroupIsTriedAgainEveryTime) {
  SetSetting("Common", "InstallDirectory", "/srv/corvane");
  StringTable& table = English();
  table.LoadText(168001);
  table.LoadText(168002);
  EXPECT_EQ(fake_.load_attempts.size(), 4u);
  EXPECT_EQ(table.loaded_count(), 0);
}

// With no Common key, only the application folder is tried, and the lookup ends at the message
// instead of raising a registry error.
TEST_F(StringTableTest, WithoutCommonKeyTheInstallDirectoryIsNotTried) {
  StringTable& table = English();
  EXPECT_EQ(table.LoadText(168001), kResourceFileNotFound);
  EXPECT_EQ(fake_.load_attempts, std::vector<std::string>{"/opt/quillon/ENU168000.DLL"});
}

// A locale of 0 asks for DefaultLanguage. An absent or empty value gives 1033, and spaces around
// the number are ignored. A number with no row keeps its value but gets the ENU code. Decimals are
// rounded, so 1030.6 gives 1031.
TEST_F(StringTableTest, DefaultLanguageFromTheRegistry) {
  struct Case {
    const char* setting;  // nullptr: value absent
    std::int32_t locale;
    const char* code;
  };
  const Case cases[] = {
      {nullptr, 1033, "ENU"},
      {"", 1033, "ENU"},
      {"1031", 1031, "DEU"},
      {" 3079 ", 3079, "DEA"},
      {"4242", 4242, "ENU"},
      {"-1", -1, "PIG"},
      // A number with decimals is rounded to a whole one, as the conversion does.
      {"1031.0", 1031, "DEU"},
      {"+1.031E3", 1031, "DEU"},
      {"1030.6", 1031, "DEU"},
  };
  for (const Case& c : cases) {
    // A new registry per case keeps an earlier case's value from leaking into the next.
    platform::HiveRegistry registry("");
    fake_.installed_registry = &registry;
    platform::RegKey key = 0;
    registry.CreateKey(platform::kHkeyLocalMachine, "SOFTWARE\\Corvane\\Common",
                       platform::kKeyReadWrite, &key);
    if (c.setting) {
      registry.SetValue(key, "DefaultLanguage", platform::kRegSz, c.setting,
                        static_cast<std::uint32_t>(std::strlen(c.setting) + 1));
    }
    registry.CloseKey(key);
    StringTable table(fake_);
    std::int32_t locale = 0;
    EXPECT_TRUE(table.SetLanguage(locale));
    EXPECT_EQ(locale, c.locale) << (c.setting ? c.setting : "absent");
    EXPECT_EQ(table.language_code(), c.code);
    EXPECT_TRUE(table.active());
  }
  // Each loop registry dies with its iteration, so the fixture's registry is put back before the
  // pointer could be used again.
  fake_.installed_registry = &registry_;
}

// Text that is not a plain decimal number fails with error 13, and a value outside the int32 range
// fails with kErrOverflow. That includes 2147483647.5, which rounds above the maximum. The locale
// is left at 0 after a failure.
TEST_F(StringTableTest, BadDefaultLanguageFailsTheCall) {
  const std::pair<const char*, std::int32_t> cases[] = {{"German", 13},
                                                        {"1031x", 13},
                                                        {"10.31.0", 13},
                                                        {"1031,0", 13},
                                                        {".", 13},
                                                        {"1e", 13},
                                                        {"inf", 13},
                                                        {"0x407", 13},
                                                        {"99999999999", common::kErrOverflow},
                                                        {"1e400", common::kErrOverflow},
                                                        {"2147483647.5", common::kErrOverflow}};
  for (const auto& [setting, number] : cases) {
    SetSetting("Common", "DefaultLanguage", setting);
    StringTable table(fake_);
    std::int32_t locale = 0;
    try {
      table.SetLanguage(locale);
      ADD_FAILURE() << setting << " was accepted";
    } catch (const common::AppError& error) {
      EXPECT_EQ(error.number(), number) << setting;
      EXPECT_EQ(locale, 0);
    }
  }
}

// The table already speaks English, so the registry error is described with English text 110001
// filled with the key path. The error's source is the RegEntry method that failed to open the key.
TEST_F(StringTableTest, MissingCommonKeyFailsWithTheRegistryError) {
  StringTable& table = English();
  std::int32_t locale = 0;
  try {
    table.SetLanguage(locale);
    FAIL() << "no error";
  } catch (const common::AppError& error) {
    EXPECT_EQ(error.number(), config::kErrKeyNotOpened);
    EXPECT_EQ(error.source(), "RegEntry.OpenInternal");
    // The description is text 110001 of the operator's language.
    EXPECT_NE(error.description().find("cannot be opened"), std::string::npos);
    EXPECT_NE(error.description().find("Common"), std::string::npos);
  }
}

TEST_F(StringTableTest, RegistryErrorsCarryTheirTexts) {
  StringTable& table = English();
  // The table is passed as the entry's text source, which is how registry errors get their
  // descriptions.
  config::RegEntry entry(registry_, &table);
  try {
    entry.OpenKey("Nowhere");
    FAIL() << "no error";
  } catch (const common::AppError& error) {
    EXPECT_EQ(error.description(), "Registry key SOFTWARE\\Corvane\\Nowhere cannot be opened.");
  }
}

// Setting the same locale, or one with no row that still maps to ENU, keeps both loaded libraries.
// Only a real change of language code unloads them all.
TEST_F(StringTableTest, LanguageChangeUnloadsTheLibraries) {
  StringTable& table = English();
  table.LoadText(164001);
  table.LoadText(110001);
  EXPECT_EQ(fake_.loaded_count(), 2);

  std::int32_t same = 1033;
  table.SetLanguage(same);
  EXPECT_EQ(fake_.loaded_count(), 2);
  std::int32_t unknown = 7777;  // no row: still ENU, nothing changes
  table.SetLanguage(unknown);
  EXPECT_EQ(fake_.loaded_count(), 2);

  std::int32_t german = 1031;
  table.SetLanguage(german);
  EXPECT_EQ(fake_.loaded_count(), 0);
  EXPECT_EQ(table.loaded_count(), 0);
  EXPECT_EQ(table.LoadText(164001), "Kennung");
}

// After CloseStrings the table acts like a never-started one. Attempts are cleared first so that
// only loads tried after closing are counted.
TEST_F(StringTableTest, CloseStringsUnloadsAndDeactivates) {
  StringTable& table = English();
  table.LoadText(164001);
  table.CloseStrings();
  EXPECT_EQ(fake_.loaded_count(), 0);
  EXPECT_FALSE(table.active());
  EXPECT_EQ(table.language_code(), "");
  fake_.load_attempts.clear();
  EXPECT_EQ(table.LoadText(164001), "");
  EXPECT_TRUE(fake_.load_attempts.empty());
}

// InitStrings on a started table frees its libraries but keeps the language code, and texts load
// again on demand.
TEST_F(StringTableTest, InitStringsReleasesWhatTheTableHeld) {
  StringTable& table = English();
  table.LoadText(164001);
  table.InitStrings();
  EXPECT_EQ(fake_.loaded_count(), 0);
  EXPECT_EQ(table.language_code(), "ENU");
  EXPECT_EQ(table.LoadText(164001), "identification");
}

// The inner scope ends the table's life before the count is checked.
TEST_F(StringTableTest, DestructorReleasesTheLibraries) {
  {
    StringTable table(fake_);
    table.InitStrings();
    std::int32_t locale = 1033;
    table.SetLanguage(locale);
    table.LoadText(164001);
    EXPECT_EQ(fake_.loaded_count(), 1);
  }
  EXPECT_EQ(fake_.loaded_count(), 0);
}

// Only one of the two leading tildes is dropped, and a text without a tilde comes back unchanged.
TEST_F(StringTableTest, GetTextRemovesOneTilde) {
  EXPECT_EQ(English().GetText(164002), "~banner");
  EXPECT_EQ(English().GetText(164001), "identification");
}

// Each given value fills every occurrence of its slot, and slots beyond the given values stay as
// written. FormatText works on the raw text, so tildes stay. The ErrorTextSource overload takes
// one value, which fills %0% only.
TEST_F(StringTableTest, FormatTextFillsOnlyTheGivenSlots) {
  StringTable& table = English();
  EXPECT_EQ(table.FormatText(164003), "raw %0% %1% %2% %0%");
  EXPECT_EQ(table.FormatText(164003, {"A", "B"}), "raw A B %2% A");
  EXPECT_EQ(table.FormatText(164002, {"x"}), "~~banner");  // raw text, tilde kept
  const std::vector<std::string> eleven(11, "v");
  EXPECT_EQ(table.FormatText(164003, eleven), "raw v v v v");
  config::ErrorTextSource& source = table;
  EXPECT_EQ(source.FormatText(164003, "K"), "raw K %1% %2% K");
}

// A caption starting with @ is looked up by the ID after it, and a bare @ ends at the
// resource-file message. The other captions here come back in brackets, except X, which is kept as
// is.
TEST_F(StringTableTest, ResolveCaption) {
  StringTable& table = English();
  const std::pair<std::string, std::string> cases[] = {
      {"@164001", "identification"},           {"X", "X"}, {"OK", "[OK]"}, {"", "[]"},
      {"@", "Error: Resource File Not Found"},
  };
  for (const auto& [caption, expected] : cases) {
    EXPECT_EQ(table.ResolveCaption(caption), expected) << caption;
  }
}

}  // namespace
}  // namespace texts
