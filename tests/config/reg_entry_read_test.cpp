// RegEntry: opening keys, reading text values, testing keys.
#include <gtest/gtest.h>

#include "common/app_error.h"
#include "config/reg_entry.h"
#include "test_registry.h"

namespace config {
namespace {

using testing::EchoTexts;
using testing::TestRegistry;

// Each test gets a fresh TestRegistry seeded with two keys under SOFTWARE\Corvane. It also gets an
// EchoTexts, so an error description can be compared exactly as "<id>:<argument>".
class RegEntryReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // PutText appends one NUL, so "1031" is stored as 5 bytes and reads back as the 4-character
    // text.
    registry.PutText("SOFTWARE\\Corvane\\Common", "DefaultLanguage", "1031");
    registry.PutText("SOFTWARE\\Corvane\\Other", "Name", "other");
  }
  TestRegistry registry;
  EchoTexts texts;
};

// A failed OpenKey after a successful one does not keep the earlier key: afterwards no key is
// current, reads give empty text and the registry holds no handles.
TEST_F(RegEntryReadTest, MissingKeyRaises5001AndLeavesNoKeyOpen) {
  RegEntry entry(registry, &texts);
  entry.OpenKey("Common");
  try {
    entry.OpenKey("Missing");
    FAIL() << "no error";
  } catch (const common::AppError& error) {
    EXPECT_EQ(error.number(), 5001);
    EXPECT_EQ(error.source(), "RegEntry.OpenInternal");
    EXPECT_EQ(error.description(), "110001:SOFTWARE\\Corvane\\Missing");
  }
  // A current key of 0 means no handle is held.
  EXPECT_EQ(entry.CurrentKey(), 0u);
  EXPECT_EQ(entry.GetString("DefaultLanguage"), "");
  EXPECT_TRUE(registry.open.empty());
}

// Without a text source the error keeps its number, but its description stays empty.
TEST_F(RegEntryReadTest, ErrorDescriptionIsEmptyWithoutTexts) {
  RegEntry entry(registry);
  try {
    entry.OpenKey("Missing");
    FAIL() << "no error";
  } catch (const common::AppError& error) {
    EXPECT_EQ(error.number(), 5001);
    EXPECT_EQ(error.description(), "");
  }
}

TEST_F(RegEntryReadTest, GetStringBeforeOpenKeyIsEmpty) {
  RegEntry entry(registry);
  EXPECT_EQ(entry.GetString("DefaultLanguage"), "");
}

// OpenKey trims surrounding spaces and trailing backslashes, while TestKey only accepts trailing
// backslashes. Inner spaces defeat both. An empty or all-backslash name names the default root
// itself. "COMMON" succeeding shows that key lookup ignores case.
TEST_F(RegEntryReadTest, OpenKeyNormalisesTheNameButTestKeyDoesNot) {
  struct Case {
    const char* name;
    bool opens;  // with OpenKey
    bool tests;  // with TestKey
  };
  const Case cases[] = {
      {"Common", true, true},     {"  Common  ", true, false},
      {"Common\\", true, true},   {" Common\\\\\\ ", true, false},
      {"COMMON", true, true},     {"Com mon", false, false},
      {"", true, true},           {"\\\\", true, true},
      {"Common\\ ", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key name \"") + c.name + "\"");
    // A fresh entry for each case, so an open key from one case cannot influence the next.
    RegEntry entry(registry);
    bool opened = true;
    try {
      entry.OpenKey(c.name);
    } catch (const common::AppError&) {
      opened = false;
    }
    EXPECT_EQ(opened, c.opens);
    EXPECT_EQ(entry.TestKey(c.name), c.tests);
  }
  RegEntry entry(registry);
  // The trimmed name opens the real key, and value names also match regardless of case.
  entry.OpenKey(" Common\\\\ ");
  EXPECT_EQ(entry.GetString("defaultlanguage"), "1031");
}

// The limit counts the stored bytes, NUL included. 254 x plus a NUL is 255 bytes and reads as 254
// characters. 255 x plus a NUL is 256 bytes and reads as empty. 255 bytes with no NUL read whole.
TEST_F(RegEntryReadTest, ReadsTextsUpTo254Bytes) {
  struct Case {
    std::string data;  // stored as is
    std::string expected;
  };
  const std::string b254(254, 'x');
  const Case cases[] = {
      {b254 + '\0', b254},                                 // the longest text that reads
      {std::string(255, 'x') + '\0', ""},                  // 256 bytes with the NUL: too long
      {std::string(255, 'y'), std::string(255, 'y')},      // 255 bytes without a NUL fit
      {std::string(1, '\0'), ""},                          // an empty text
      {std::string("ab\0\0", 4), std::string("ab\0", 3)},  // only one NUL is dropped
      {std::string("\x01\0\0\0", 4), std::string("\x01\0\0", 3)},  // any data reads as text
  };
  for (const Case& c : cases) {
    // Each round overwrites the same value "V" before a new entry reads it.
    registry.Put(platform::kHkeyLocalMachine, "SOFTWARE\\Corvane\\Common", "V", platform::kRegSz,
                 c.data);
    RegEntry entry(registry);
    entry.OpenKey("Common");
    EXPECT_EQ(entry.GetString("V"), c.expected) << "stored " << c.data.size() << " bytes";
  }
}

TEST_F(RegEntryReadTest, MissingValueReadsEmpty) {
  RegEntry entry(registry);
  entry.OpenKey("Common");
  EXPECT_EQ(entry.GetString("InstallDirectory"), "");
}

// TestKey opens and closes its own handle, so the current key, its handle and the handle count are
// unchanged.
TEST_F(RegEntryReadTest, TestKeyLeavesTheOpenKeyUsable) {
  RegEntry entry(registry);
  entry.OpenKey("Common");
  platform::RegKey before = entry.CurrentKey();
  EXPECT_FALSE(entry.TestKey("Missing"));
  EXPECT_TRUE(entry.TestKey("Other"));
  EXPECT_EQ(entry.CurrentKey(), before);
  EXPECT_EQ(entry.GetString("DefaultLanguage"), "1031");
  EXPECT_EQ(registry.open.size(), 1u);  // TestKey closed what it opened
}

// Opening a second key closes the first, so one handle at most is ever held. The destructor closes
// the last one.
TEST_F(RegEntryReadTest, OneKeyOpenAtATimeAndClosedOnDestruction) {
  {
    RegEntry entry(registry);
    entry.OpenKey("Common");
    platform::RegKey first = entry.CurrentKey();
    entry.OpenKey("Other");
    EXPECT_EQ(registry.open.count(first), 0u);
    EXPECT_EQ(registry.open.size(), 1u);
    EXPECT_EQ(entry.GetString("Name"), "other");
  }
  EXPECT_TRUE(registry.open.empty());
}

// SetDefaultRoot does not reopen anything. It only changes where TestKey and the next OpenKey
// look: "Common" now means Common\Common, which is missing, and "" opens the new root itself.
TEST_F(RegEntryReadTest, DefaultRootIsAPropertyUsedAtTheNextOpen) {
  RegEntry entry(registry);
  EXPECT_EQ(entry.DefaultRoot(), "SOFTWARE\\Corvane");
  entry.OpenKey("Common");
  entry.SetDefaultRoot("SOFTWARE\\Corvane\\Common");
  EXPECT_EQ(entry.GetString("DefaultLanguage"), "1031");  // the open key stays
  EXPECT_FALSE(entry.TestKey("Common"));
  entry.OpenKey("");
  EXPECT_EQ(entry.GetString("DefaultLanguage"), "1031");
}

}  // namespace
}  // namespace config
