// RegEntry: creating keys, writing, listing, copying and deleting.
#include <gtest/gtest.h>

#include "common/app_error.h"
#include "config/reg_entry.h"
#include "test_registry.h"

namespace config {
namespace {

using platform::kHkeyClassesRoot;
using platform::kHkeyLocalMachine;
using testing::EchoTexts;
using testing::TestRegistry;

// Every key path in these tests is relative to this prefix under HKEY_LOCAL_MACHINE, as Text
// shows.
constexpr char kRoot[] = "SOFTWARE\\Corvane\\";

// Runs `action` and returns the AppError it raised.
template <typename Action>
common::AppError Raised(Action action) {
  try {
    action();
  } catch (const common::AppError& error) {
    return error;
  }
  // If nothing was raised, the test records a non-fatal failure and returns a zero-numbered error,
  // so the caller's checks fail instead of crashing.
  ADD_FAILURE() << "no AppError raised";
  return common::AppError(0, "", "");
}

class RegEntryEditTest : public ::testing::Test {
 protected:
  std::string Text(const std::string& key, const std::string& name) {
    std::uint32_t type = 0;
    std::string data;
    return registry.Read(kHkeyLocalMachine, kRoot + key, name, type, data) ? data : "<none>";
  }
  TestRegistry registry;
  EchoTexts texts;
  // Members initialize in declaration order, so entry is built after the registry and texts it
  // refers to.
  RegEntry entry{registry, &texts};
};

TEST_F(RegEntryEditTest, CreateKeyCreatesMissingPartsAndLeavesTheLastOpen) {
  registry.PutText("SOFTWARE\\Corvane\\A", "Keep", "1");
  entry.CreateKey("A\\B\\C");
  entry.SetString("Name", "value");
  // The stored text keeps its terminating NUL, which is why the expectation gives the length.
  EXPECT_EQ(Text("A\\B\\C", "Name"), std::string("value\0", 6));
  EXPECT_EQ(Text("A", "Keep"), std::string("1\0", 2));
  // registry.open counts the handles left open; the test expects only the handle of the last part.
  EXPECT_EQ(registry.open.size(), 1u);  // only the last part stays open
}

TEST_F(RegEntryEditTest, CreateKeyFailureNamesTheComponentAndLeavesNoKeyOpen) {
  struct Case {
    const char* path;
    const char* refused;
    const char* description;
  };
  // Each description pairs a code with the refused component, and the code differs between
  // refusing the last component and refusing an earlier one.
  const Case cases[] = {
      {"A\\B\\C", "C", "110001:C"},  // the last component
      {"X\\Y\\Z", "Y", "110002:Y"},  // an earlier one
  };
  for (const Case& c : cases) {
    // Clearing the refusal first lets Start open on every round.
    registry.refuse_create = "";
    entry.CreateKey("Start");  // a key open before the failure
    registry.refuse_create = c.refused;
    common::AppError error = Raised([&] { entry.CreateKey(c.path); });
    EXPECT_EQ(error.number(), 5000);
    EXPECT_EQ(error.source(), "RegEntry.CreateInternal");
    EXPECT_EQ(error.description(), c.description);
    // After a failure no key is current, and even the handle of Start has been closed.
    EXPECT_EQ(entry.CurrentKey(), 0u);
    EXPECT_TRUE(registry.open.empty()) << "a handle leaked";
  }
}

TEST_F(RegEntryEditTest, SetStringWritesTextAndEmptyTextDeletes) {
  // With no key open, SetString does nothing; the final read of Ignored confirms it.
  entry.SetString("Ignored", "x");  // no key open: nothing happens
  entry.CreateKey("Common");
  entry.SetString("InstallDirectory", "/opt/quillon");
  std::uint32_t type = 0;
  std::string data;
  ASSERT_TRUE(registry.Read(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Common", "InstallDirectory",
                            type, data));
  EXPECT_EQ(type, platform::kRegSz);
  EXPECT_EQ(data, std::string("/opt/quillon\0", 13));
  entry.SetString("InstallDirectory", "");
  EXPECT_EQ(Text("Common", "InstallDirectory"), "<none>");
  EXPECT_EQ(Text("", "Ignored"), "<none>");
}

TEST_F(RegEntryEditTest, SetStringFailureRaises5002) {
  entry.CreateKey("Common");
  // Making the write fail should raise 5002 from SetValue, with the value name in the description.
  registry.refuse_set_value = true;
  common::AppError error = Raised([&] { entry.SetString("Name", "x"); });
  EXPECT_EQ(error.number(), 5002);
  EXPECT_EQ(error.source(), "RegEntry.SetValue");
  EXPECT_EQ(error.description(), "110003:Name");
}

TEST_F(RegEntryEditTest, BooleansFollowTheTable) {
  EXPECT_FALSE(entry.GetBoolean("Flag"));  // no key open
  entry.CreateKey("Flags");
  entry.SetBoolean("On", true);
  entry.SetBoolean("Off", false);
  EXPECT_EQ(Text("Flags", "On"), std::string("true\0", 5));
  EXPECT_TRUE(entry.GetBoolean("On"));
  EXPECT_FALSE(entry.GetBoolean("Off"));
  EXPECT_FALSE(entry.GetBoolean("Missing"));
  // Only 0, no and false, in any case and without surrounding blanks, read as false; any other
  // text, including " 0 ", N, off and -1, reads as true.
  const std::pair<const char*, bool> stored[] = {
      {"0", false}, {"No", false}, {"nO", false}, {"FALSE", false}, {"False", false},
      {"1", true},  {"2", true},   {"yes", true}, {"true", true},   {" 0 ", true},
      {"N", true},  {"off", true}, {"-1", true},
  };
  for (const auto& [text, expected] : stored) {
    entry.SetString("Flag", text);
    EXPECT_EQ(entry.GetBoolean("Flag"), expected) << "stored \"" << text << "\"";
  }
}

TEST_F(RegEntryEditTest, DeleteKeyRemovesANestedTreeBelowTheCurrentKey) {
  registry.PutText("SOFTWARE\\Corvane\\Top\\Tree\\A\\A1", "v", "1");
  registry.PutText("SOFTWARE\\Corvane\\Top\\Tree\\A\\A2\\Deep", "v", "2");
  registry.PutText("SOFTWARE\\Corvane\\Top\\Tree\\B", "v", "3");
  registry.PutText("SOFTWARE\\Corvane\\Top\\Sibling", "v", "4");
  // A key with the same name directly under the prefix checks that deletion is relative to the
  // current key and not to the prefix.
  registry.PutText("SOFTWARE\\Corvane\\Tree", "v", "5");  // same name below the root
  entry.OpenKey("Top");
  entry.DeleteKey("Tree");
  EXPECT_FALSE(registry.HasKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Top\\Tree"));
  EXPECT_TRUE(registry.HasKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Top\\Sibling"));
  EXPECT_TRUE(registry.HasKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Tree"));
  // The deletion leaves only the handle of Top open.
  EXPECT_EQ(registry.open.size(), 1u);

  // Deleting a missing key raises 5001, with source CopyInternal, and leaks no handle.
  common::AppError error = Raised([&] { entry.DeleteKey("Gone"); });
  EXPECT_EQ(error.number(), 5001);
  EXPECT_EQ(error.source(), "RegEntry.CopyInternal");
  EXPECT_EQ(error.description(), "110001:Gone");
  EXPECT_EQ(registry.open.size(), 1u);
}

TEST_F(RegEntryEditTest, DeleteKeyStopsAtASubkeyThatCannotBeDeleted) {
  registry.PutKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Top\\Tree\\A");
  registry.PutKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Top\\Tree\\Stuck\\Inner");
  registry.PutKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Top\\Tree\\Z");
  // The refusal makes Stuck undeletable, while its child stays deletable.
  registry.refuse_delete = "Stuck";
  entry.OpenKey("Top");
  entry.DeleteKey("Tree");  // returns instead of finding "Stuck" again for ever
  EXPECT_FALSE(registry.HasKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Top\\Tree\\A"));
  EXPECT_FALSE(registry.HasKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Top\\Tree\\Stuck\\Inner"));
  // The children of Stuck are still removed, and so is every sibling around it.
  EXPECT_TRUE(registry.HasKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Top\\Tree\\Stuck"));
  EXPECT_EQ(registry.open.size(), 1u);
}

TEST_F(RegEntryEditTest, QueryAppendsSubkeyNamesInOrder) {
  std::vector<std::string> names = {"earlier"};
  // With a key open, the result equals the new size of the vector: 1 earlier name plus 2 subkeys.
  // With no key open, the result is 0 and nothing is appended.
  EXPECT_EQ(entry.Query(names), 0);  // no key open
  registry.PutKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Top\\Beta");
  registry.PutKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Top\\alpha");
  entry.OpenKey("Top");
  EXPECT_EQ(entry.Query(names), 3);
  EXPECT_EQ(names, (std::vector<std::string>{"earlier", "Beta", "alpha"}));
}

TEST_F(RegEntryEditTest, QueryValuesFillsOneRowPerValueAndAnEmptyLastRow) {
  ValueTable table = {{"stale", "stale", "stale"}};
  EXPECT_EQ(entry.QueryValues(table), 0);
  // Stale rows are discarded: with no key open, the table becomes one empty row.
  EXPECT_EQ(table, ValueTable(1));

  registry.PutText("SOFTWARE\\Corvane\\Common", "DefaultLanguage", "1031");
  // This is the default value, with an empty name and data ending in two NULs; its row shows
  // "dflt", so trailing NULs are stripped.
  registry.Put(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Common", "", platform::kRegSz,
               std::string("dflt\0\0", 6));
  entry.OpenKey("Common");
  EXPECT_EQ(entry.QueryValues(table), 2);
  // Each value gets a row of name, data and an empty third column, and the table ends with an
  // all-empty row.
  ValueTable expected = {{"DefaultLanguage", "1031", ""}, {"", "dflt", ""}, {"", "", ""}};
  EXPECT_EQ(table, expected);

  // A value too long for the buffer ends the listing.
  registry.Put(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Common", "Long", platform::kRegBinary,
               std::string(256, 'x'));
  registry.PutText("SOFTWARE\\Corvane\\Common", "After", "a");
  // Listing stops at the long value, so After is not counted, and the table still has the two rows
  // plus the empty one.
  EXPECT_EQ(entry.QueryValues(table), 2);
  EXPECT_EQ(table.size(), 3u);
}

TEST_F(RegEntryEditTest, CopyWritesEveryValueAsTextAndCopiesSubkeys) {
  // A DWORD of 7 stored as four bytes; the copy keeps the bytes but stores them as REG_SZ.
  registry.Put(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Src", "Count", platform::kRegDword,
               std::string("\x07\0\0\0", 4));
  registry.PutText("SOFTWARE\\Corvane\\Src", "Name", "n");
  registry.Put(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Src", "Long", platform::kRegBinary,
               std::string(256, 'x'));
  registry.PutText("SOFTWARE\\Corvane\\Src", "AfterLong", "lost");
  registry.PutText("SOFTWARE\\Corvane\\Src\\Sub\\Deeper", "D", "d");
  entry.OpenKey("Src");
  platform::RegKey source = entry.CurrentKey();
  entry.Copy("Dst\\Copy");

  // Copy leaves the source key current.
  EXPECT_EQ(entry.CurrentKey(), source);
  std::uint32_t type = 0;
  std::string data;
  ASSERT_TRUE(
      registry.Read(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Dst\\Copy", "Count", type, data));
  EXPECT_EQ(type, platform::kRegSz);
  EXPECT_EQ(data, std::string("\x07\0\0\0", 4));
  EXPECT_EQ(Text("Dst\\Copy", "Name"), std::string("n\0", 2));
  // As in QueryValues, the long value and every value after it are missing from the copy.
  EXPECT_EQ(Text("Dst\\Copy", "Long"), "<none>");
  EXPECT_EQ(Text("Dst\\Copy", "AfterLong"), "<none>");
  EXPECT_EQ(Text("Dst\\Copy\\Sub\\Deeper", "D"), std::string("d\0", 2));
  EXPECT_EQ(registry.open.size(), 1u);
}

TEST_F(RegEntryEditTest, CopyIntoItsOwnTreeIsRefused) {
  registry.PutText("SOFTWARE\\Corvane\\Src\\Sub", "v", "1");
  entry.OpenKey("Src");
  // Each of these names the source or a key inside it: a subkey, the same key in another case, and
  // the same key with a trailing backslash. Each must raise 5000 and create nothing.
  for (const char* destination : {"Src\\Sub\\Copy", "src", "Src\\"}) {
    common::AppError error = Raised([&] { entry.Copy(destination); });
    EXPECT_EQ(error.number(), 5000) << destination;
  }
  EXPECT_FALSE(registry.HasKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Src\\Sub\\Copy"));
  // The tree check compares whole components, so Srcx is not inside Src.
  entry.Copy("Srcx");  // a sibling whose name merely starts the same
  EXPECT_TRUE(registry.HasKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Srcx\\Sub"));
}

TEST_F(RegEntryEditTest, GetStringInternationalPrefersTheLanguageValue) {
  registry.PutText("SOFTWARE\\Corvane\\Common", "Title", "plain");
  registry.PutText("SOFTWARE\\Corvane\\Common", "DEUTitle", "deutsch");
  registry.Put(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Common", "FRATitle", platform::kRegSz,
               std::string(1, '\0'));
  entry.OpenKey("Common");
  EXPECT_EQ(entry.GetStringInternational("Title", 1031), "deutsch");
  // Language 1031 selects the DEU-prefixed value. An empty FRA value, a missing ITA value, and an
  // unknown language with no ENU value all fall back to the plain name.
  EXPECT_EQ(entry.GetStringInternational("Title", 1036), "plain");   // empty FRA value
  EXPECT_EQ(entry.GetStringInternational("Title", 1040), "plain");   // no ITA value
  EXPECT_EQ(entry.GetStringInternational("Title", 12345), "plain");  // ENU for unknown
}

class ClassEntriesTest : public RegEntryEditTest {
 protected:
  // The chain is Quillon.Agent\Clsid to CLSID\{G}, whose TypeLib default names TypeLib\{T}.
  // Other.Class has a class key without a type library, and {U} is a type library that nothing
  // refers to.
  void SetUp() override {
    Default("Quillon.Agent\\Clsid", "{G}");
    Default("CLSID\\{G}\\TypeLib", "{T}");
    registry.PutKey(kHkeyClassesRoot, "CLSID\\{G}\\InprocServer32");
    registry.PutKey(kHkeyClassesRoot, "TypeLib\\{T}\\1.0");
    Default("Other.Class\\Clsid", "{H}");
    registry.PutKey(kHkeyClassesRoot, "CLSID\\{H}");
    registry.PutKey(kHkeyClassesRoot, "TypeLib\\{U}");
  }
  void Default(const std::string& key, const std::string& text) {
    // Writes the default value (empty name) as text with its terminating NUL.
    registry.Put(kHkeyClassesRoot, key, "", platform::kRegSz, text + '\0');
  }
  bool Has(const std::string& key) { return registry.HasKey(kHkeyClassesRoot, key); }
};

TEST_F(ClassEntriesTest, GetClassIdReadsTheClsidDefault) {
  registry.PutKey(kHkeyClassesRoot, "NoClsid.Class");
  registry.PutKey(kHkeyClassesRoot, "Empty.Class\\Clsid");
  EXPECT_EQ(entry.GetClassID("Quillon.Agent"), "{G}");
  // The class name is matched regardless of case. A missing class, a class without a Clsid key,
  // and a Clsid key without a default all give an empty identifier.
  EXPECT_EQ(entry.GetClassID("quillon.agent"), "{G}");
  EXPECT_EQ(entry.GetClassID("Missing.Class"), "");
  EXPECT_EQ(entry.GetClassID("NoClsid.Class"), "");
  EXPECT_EQ(entry.GetClassID("Empty.Class"), "");
  // GetClassID closes every handle it opens.
  EXPECT_TRUE(registry.open.empty());
}

TEST_F(ClassEntriesTest, RemoveProgIdRemovesItsClassAndTypeLibraryOnly) {
  entry.RemoveProgID("Quillon.Agent");
  EXPECT_FALSE(Has("Quillon.Agent"));
  EXPECT_FALSE(Has("CLSID\\{G}"));
  EXPECT_FALSE(Has("TypeLib\\{T}"));
  EXPECT_TRUE(Has("Other.Class"));
  EXPECT_TRUE(Has("CLSID\\{H}"));
  EXPECT_TRUE(Has("TypeLib\\{U}"));
  EXPECT_TRUE(registry.open.empty());
}

TEST_F(ClassEntriesTest, RemoveProgIdStopsWhereAKeyIsMissing) {
  // Without a type library the class key stays, as the removal stops there.
  registry.hive.DeleteKey(kHkeyClassesRoot, "CLSID\\{H}");
  registry.PutKey(kHkeyClassesRoot, "CLSID\\{H}");
  entry.RemoveProgID("Other.Class");
  EXPECT_FALSE(Has("Other.Class"));
  // The class name is removed, but CLSID\{H} stays because it lacks a TypeLib entry.
  EXPECT_TRUE(Has("CLSID\\{H}"));

  // An empty class identifier must not empty CLSID.
  registry.PutKey(kHkeyClassesRoot, "Blank.Class\\Clsid");
  entry.RemoveProgID("Blank.Class");
  entry.RemoveProgID("");
  entry.RemoveProgID("Missing.Class");
  // An empty identifier, an empty class name and a missing class each delete nothing, and the
  // other classes keep their subkeys.
  EXPECT_TRUE(Has("Blank.Class"));
  EXPECT_TRUE(Has("CLSID\\{G}\\InprocServer32"));
  EXPECT_TRUE(Has("TypeLib\\{T}\\1.0"));
  EXPECT_TRUE(registry.open.empty());
}

TEST_F(ClassEntriesTest, RemoveProgIdNeverTakesAWholeFolder) {
  // Identifiers read from the registry that name no key of their own (only
  // backslashes) would name CLSID, TypeLib or the root itself.
  Default("Bad.Class\\Clsid", "{B}");
  // The type library identifier here is only a backslash.
  Default("CLSID\\{B}\\TypeLib", "\\");
  entry.RemoveProgID("Bad.Class");
  EXPECT_FALSE(Has("Bad.Class"));
  EXPECT_FALSE(Has("CLSID\\{B}"));
  EXPECT_TRUE(Has("TypeLib\\{T}\\1.0"));
  EXPECT_TRUE(Has("TypeLib\\{U}"));

  Default("CLSID", "{G}");
  // A class name of only a backslash removes nothing, even though the default of CLSID names {G}.
  entry.RemoveProgID("\\");
  EXPECT_TRUE(Has("Quillon.Agent"));
  EXPECT_TRUE(Has("CLSID\\{G}\\InprocServer32"));

  // A type library entry with an empty identifier still lets the class key
  // go; only the type library step is left out.
  Default("Lone.Class\\Clsid", "{L}");
  // The TypeLib key has no default, so its identifier reads as empty.
  registry.PutKey(kHkeyClassesRoot, "CLSID\\{L}\\TypeLib");
  entry.RemoveProgID("Lone.Class");
  EXPECT_FALSE(Has("Lone.Class"));
  EXPECT_FALSE(Has("CLSID\\{L}"));
  EXPECT_TRUE(Has("TypeLib\\{T}\\1.0"));
  // Every removal closes the handles it opened.
  EXPECT_TRUE(registry.open.empty());
}

}  // namespace
}  // namespace config
