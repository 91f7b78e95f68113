// HiveRegistry: the registry calls over a hive file, its saving, locking
// and re-reading, and its refusal to touch a hive it cannot read.
#include "platform/hive/hive_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/hive/hive_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Reads the file as raw bytes, so tests can compare CRLF line ends and UTF-16 content exactly.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the file's whole content as raw bytes; used to plant hives and stray files before a
// registry is made.
void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class HiveRegistryTest : public ::testing::Test {
 protected:
  // Each test gets its own folder, named by process id and test name, so parallel runs and
  // neighbouring tests never share a hive; remove_all first clears what a killed earlier run left
  // behind.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::temp_directory_path() /
             ("quillon-hive-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(folder);
    // The hive lies one folder deeper than `folder`, which does not exist yet, so the first write
    // must create that folder; AFailedSaveChangesNothing blocks it with a file.
    path = folder / "sub" / "registry.reg";
  }
  void TearDown() override { fs::remove_all(folder); }

  // Writes a text value below HKEY_LOCAL_MACHINE.
  static RegStatus Put(Registry& registry, const std::string& key, const std::string& name,
                       const std::string& text) {
    RegKey handle = 0;
    RegStatus status = registry.CreateKey(kHkeyLocalMachine, key, kKeyReadWrite, &handle);
    if (status != kRegSuccess) return status;
    // REG_SZ data carries its terminating NUL and the size counts it: "1031" is stored as 5 bytes.
    std::string data = text + '\0';
    status = registry.SetValue(handle, name, kRegSz, data.data(),
                               static_cast<std::uint32_t>(data.size()));
    // Closed whatever SetValue returned, so a failing write leaks no handle; the caller sees the
    // SetValue status.
    registry.CloseKey(handle);
    return status;
  }
  // Reads a text value, "<status>" when that fails.
  static std::string Get(Registry& registry, const std::string& key, const std::string& name) {
    RegKey handle = 0;
    RegStatus status = registry.OpenKey(kHkeyLocalMachine, key, kKeyReadWrite, &handle);
    // A failure becomes its status number in angle brackets, so a test can tell a missing key
    // ("<2>" in the first test) from a refused read with one string comparison.
    if (status != kRegSuccess) return "<" + std::to_string(status) + ">";
    char data[256];
    std::uint32_t size = sizeof data;
    status = registry.QueryValue(handle, name, nullptr, data, &size);
    registry.CloseKey(handle);
    if (status != kRegSuccess) return "<" + std::to_string(status) + ">";
    // Drops the stored NUL: a size of 5 for "1031" gives four characters, and a size of 0 gives an
    // empty string instead of wrapping below zero.
    return std::string(data, size > 0 ? size - 1 : 0);
  }

  fs::path folder;
  fs::path path;
};

TEST_F(HiveRegistryTest, MissingFileIsAnEmptyRegistryAndTheFirstChangeCreatesIt) {
  HiveRegistry registry(path.string());
  EXPECT_EQ(registry.load_error(), "");
  // Without a file the tree is empty, so even SOFTWARE is not found.
  EXPECT_EQ(Get(registry, "SOFTWARE", "x"), "<2>");
  EXPECT_FALSE(fs::exists(path));  // reading writes nothing

  ASSERT_EQ(Put(registry, "SOFTWARE\\Corvane\\Common", "DefaultLanguage", "1031"), kRegSuccess);
  // A new file gets LF line ends, a blank line after each section, and one section for every
  // parent created on the way to Common.
  EXPECT_EQ(ReadAll(path),
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane]\n\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Common]\n"
            "\"DefaultLanguage\"=\"1031\"\n\n");
  // Only the hive and its lock file remain: no temporary files.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path.parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // The lock file stays beside the hive; any temporary file used for the save must be gone.
  EXPECT_EQ(names, (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));

  HiveRegistry reopened(path.string());
  // A fresh registry reads what was saved, matching key and value names regardless of case.
  EXPECT_EQ(Get(reopened, "software\\corvane\\COMMON", "defaultlanguage"), "1031");
}

TEST_F(HiveRegistryTest, AUtf16HiveStaysUtf16) {
  fs::create_directories(path.parent_path());
  // A UTF-16LE hive: the FF FE byte-order mark, then each character as two bytes, low byte first,
  // with CRLF line ends.
  std::string file = "\xFF\xFE";
  for (char c :
       std::string("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n"
                   "\"N\"=\"M\xFCller \x80\"\r\n\r\n")) {
    // Latin-1 letters, and 0x80 standing for the euro sign U+20AC.
    const std::uint32_t code = c == '\x80' ? 0x20AC : static_cast<unsigned char>(c);
    file += static_cast<char>(code & 0xFF);
    file += static_cast<char>(code >> 8);
  }
  WriteAll(path, file);
  HiveRegistry registry(path.string());
  // Values come back as UTF-8 whatever the file's encoding.
  EXPECT_EQ(Get(registry, "K", "N"), "M\xC3\xBCller \xE2\x82\xAC");
  ASSERT_EQ(Put(registry, "K", "Added", "1"), kRegSuccess);
  const std::string written = ReadAll(path);
  // Everything but the last four bytes, one UTF-16 CRLF, must match: the write keeps the mark, the
  // encoding, the line ends and the existing text, and adds after them.
  EXPECT_EQ(written.substr(0, file.size() - 4), file.substr(0, file.size() - 4));
  HiveRegistry reopened(path.string());
  EXPECT_EQ(Get(reopened, "K", "N"), "M\xC3\xBCller \xE2\x82\xAC");
  EXPECT_EQ(Get(reopened, "K", "Added"), "1");
}

TEST_F(HiveRegistryTest, DamagedHiveIsReportedAndNeverOverwritten) {
  fs::create_directories(path.parent_path());
  const std::string damaged =
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Common]\n"
      "\"DefaultLanguage\"=\"1031\n";
  WriteAll(path, damaged);
  HiveRegistry registry(path.string());
  // The error names the file and the line as "path:4: message", and Problem repeats it.
  EXPECT_EQ(registry.load_error(), path.string() + ":4: unterminated quoted string");
  EXPECT_NE(registry.Problem().find(":4:"), std::string::npos);
  // While the hive cannot be read, reads fail with a status of their own instead of showing an
  // empty tree.
  EXPECT_EQ(Get(registry, "SOFTWARE\\Corvane\\Common", "DefaultLanguage"), "<1009>");
  RegKey key = 0;
  // Every change is refused too, so the damaged file is never replaced by a save of an empty tree;
  // the byte comparison below checks that.
  EXPECT_EQ(registry.CreateKey(kHkeyLocalMachine, "SOFTWARE\\New", kKeyReadWrite, &key),
            kRegBadDatabase);
  EXPECT_EQ(registry.SetValue(kHkeyLocalMachine, "x", kRegSz, "a", 2), kRegBadDatabase);
  EXPECT_EQ(registry.DeleteKey(kHkeyLocalMachine, "SOFTWARE"), kRegBadDatabase);
  EXPECT_EQ(ReadAll(path), damaged);

  // Once repaired, the same registry reads it.
  WriteAll(path, damaged.substr(0, damaged.size() - 1) + "\"\n");
  // The same object re-reads the repaired file on this call, and load_error clears.
  EXPECT_EQ(Get(registry, "SOFTWARE\\Corvane\\Common", "DefaultLanguage"), "1031");
  EXPECT_EQ(registry.load_error(), "");
}

TEST_F(HiveRegistryTest, ChangesOfAnotherProcessAreReadBeforeWriting) {
  HiveRegistry first(path.string());
  HiveRegistry second(path.string());
  ASSERT_EQ(Put(first, "SOFTWARE\\Corvane\\Common", "A", "1"), kRegSuccess);
  ASSERT_EQ(Put(second, "SOFTWARE\\Corvane\\Common", "B", "2"), kRegSuccess);
  // Each write re-reads the file first: had `first` saved its own older tree, B would be lost.
  ASSERT_EQ(Put(first, "SOFTWARE\\Corvane\\Common", "C", "3"), kRegSuccess);
  HiveRegistry third(path.string());
  EXPECT_EQ(Get(third, "SOFTWARE\\Corvane\\Common", "A"), "1");
  EXPECT_EQ(Get(third, "SOFTWARE\\Corvane\\Common", "B"), "2");
  EXPECT_EQ(Get(third, "SOFTWARE\\Corvane\\Common", "C"), "3");
  // `first` wrote before B existed and still reads it, so reads pick up the file's changes too.
  EXPECT_EQ(Get(first, "SOFTWARE\\Corvane\\Common", "B"), "2");
}

TEST_F(HiveRegistryTest, ConcurrentWritersLoseNothing) {
  // 3 writers × 25 values = 75 values, each distinct: writer 2's value 7 is "207".
  constexpr int kWriters = 3;
  constexpr int kValues = 25;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([this, w] {
      HiveRegistry registry(path.string());  // one per "process", each with its own lock
      for (int i = 0; i < kValues; ++i) {
        EXPECT_EQ(Put(registry, "SOFTWARE\\Corvane\\W" + std::to_string(w), std::to_string(i),
                      std::to_string(w * 100 + i)),
                  kRegSuccess);
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  HiveRegistry reader(path.string());
  // The interleaved saves must also leave a file that parses.
  ASSERT_EQ(reader.load_error(), "");
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kValues; ++i) {
      EXPECT_EQ(Get(reader, "SOFTWARE\\Corvane\\W" + std::to_string(w), std::to_string(i)),
                std::to_string(w * 100 + i));
    }
  }
}

TEST_F(HiveRegistryTest, AFailedSaveChangesNothing) {
  fs::create_directories(folder);
  // A file at the hive's folder path makes creating that folder fail.
  WriteAll(folder / "sub", "a file where the hive's folder should be");
  HiveRegistry registry(path.string());
  EXPECT_EQ(Put(registry, "SOFTWARE\\Corvane\\Common", "A", "1"), kRegAccessDenied);
  EXPECT_EQ(
      registry.Problem().rfind("cannot create the folder " + (folder / "sub").string() + ": ", 0),
      0u)
      << registry.Problem();
  // The refused value did not stay in memory either.
  EXPECT_EQ(Get(registry, "SOFTWARE\\Corvane\\Common", "A"), "<2>");
}

TEST_F(HiveRegistryTest, AChangeThatWouldMakeTheHiveUnreadableIsRefused) {
  HiveRegistry registry(path.string());
  ASSERT_EQ(Put(registry, "SOFTWARE\\Corvane\\Common", "A", "1"), kRegSuccess);
  const std::string before = ReadAll(path);
  RegKey common = 0;
  ASSERT_EQ(
      registry.OpenKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Common", kKeyReadWrite, &common),
      kRegSuccess);
  // One large value, or a deep path of long names (whose every level is
  // written with its whole path), would pass the size the hive is read with.
  const std::string large(hive::kMaxHiveBytes / 3 + 1, 'x');
  EXPECT_EQ(registry.SetValue(common, "A", kRegBinary, large.data(),
                              static_cast<std::uint32_t>(large.size())),
            kRegNoResources);
  EXPECT_NE(registry.Problem().find("more than the 16777216 bytes"), std::string::npos)
      << registry.Problem();
  std::string deep;
  // 400 levels of 250-character names, each allowed alone; written with whole paths, the section
  // headers come to about 251 × (1 + 2 + … + 400) = 20,130,200 characters.
  for (int i = 0; i < 400; ++i) deep += "\\" + std::string(250, 'k');
  RegKey key = 0;
  EXPECT_EQ(registry.CreateKey(common, deep.substr(1), kKeyReadWrite, &key), kRegNoResources);
  // Neither refusal touched the file, and the earlier value is still read.
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(Get(registry, "SOFTWARE\\Corvane\\Common", "A"), "1");
  std::uint32_t subkeys_size = 256;
  char name[256];
  // Common still has no subkey, so not even the first of the 400 levels stayed in the tree.
  EXPECT_EQ(registry.EnumKey(common, 0, name, &subkeys_size), kRegNoMoreItems);
  registry.CloseKey(common);
}

TEST_F(HiveRegistryTest, AWriteRemovesTheTemporaryFilesOfKilledWrites) {
  fs::create_directories(path.parent_path());
  const fs::path folder_of_hive = path.parent_path();
  // Leftovers named after the hive, with "tmp-" and six letters or digits, in both mixed and lower
  // case.
  for (const char* name : {"registry.reg.tmp-Ab12Cd", "registry.reg.tmp-zzzzzz"}) {
    WriteAll(folder_of_hive / name, "Windows Registry Editor Version 5.00\n");
  }
  // Files that only look alike stay.
  const std::vector<std::string> kept = {"registry.reg.backup", "registry.reg.tmp-1234567",
                                         "other.reg.tmp-Ab12Cd"};
  // These differ by suffix, by a seventh digit or by the hive's name, and must survive the
  // clean-up.
  for (const std::string& name : kept) WriteAll(folder_of_hive / name, "keep");
  HiveRegistry registry(path.string());
  ASSERT_EQ(Put(registry, "SOFTWARE\\Corvane\\Common", "A", "1"), kRegSuccess);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_of_hive)) {
    names.push_back(entry.path().filename().string());
  }
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {"registry.reg", "registry.reg.lock"});
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

TEST_F(HiveRegistryTest, AFailedWriteRestoresTheTreeAndKeepsTheFile) {
  bool fail = false;
  // The writer callback wraps the file write: it passes through to hive::WriteHiveFile until
  // `fail` is set, then fails as a full disk would. `fail` is captured by reference so the test
  // can switch it midway.
  HiveRegistry registry(path.string(), [&fail](const std::string& file, const std::string& content,
                                               std::string& error) {
    if (!fail) return hive::WriteHiveFile(file, content, error);
    error = "cannot write " + file + ": No space left on device";
    return false;
  });
  ASSERT_EQ(Put(registry, "SOFTWARE\\Corvane\\Common", "A", "1"), kRegSuccess);
  const std::string before = ReadAll(path);
  fail = true;
  // A change to an existing value and a new key both fail; each is rolled back in memory, and the
  // file keeps its bytes.
  EXPECT_EQ(Put(registry, "SOFTWARE\\Corvane\\Common", "A", "2"), kRegAccessDenied);
  EXPECT_EQ(Put(registry, "SOFTWARE\\Corvane\\New", "B", "3"), kRegAccessDenied);
  EXPECT_NE(registry.Problem().find("No space left"), std::string::npos);
  EXPECT_EQ(Get(registry, "SOFTWARE\\Corvane\\Common", "A"), "1");
  EXPECT_EQ(Get(registry, "SOFTWARE\\Corvane\\New", "B"), "<2>");
  EXPECT_EQ(ReadAll(path), before);

  fail = false;  // the next write that succeeds clears the problem
  EXPECT_EQ(Put(registry, "SOFTWARE\\Corvane\\Common", "A", "4"), kRegSuccess);
  EXPECT_EQ(registry.Problem(), "");
  HiveRegistry reopened(path.string());
  EXPECT_EQ(Get(reopened, "SOFTWARE\\Corvane\\Common", "A"), "4");
}

TEST_F(HiveRegistryTest, AHiveThatIsNoRegularFileIsUnreadableAtOnce) {
  fs::create_directories(path.parent_path());
  // A FIFO with no writer: opening it to read would block, so the type must be checked before any
  // open.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);  // no writer: open() would block
  HiveRegistry fifo(path.string());
  EXPECT_EQ(fifo.load_error(), "cannot read " + path.string() + ": not a regular file");
  // An unreadable hive refuses changes, as a damaged one does.
  EXPECT_EQ(Put(fifo, "SOFTWARE\\Corvane\\Common", "A", "1"), kRegBadDatabase);
  fs::remove(path);
  // A folder at the hive path is refused with the same message.
  fs::create_directories(path);
  HiveRegistry folder_hive(path.string());
  EXPECT_EQ(folder_hive.load_error(), "cannot read " + path.string() + ": not a regular file");
}

TEST(HiveRegistryCallsTest, HandlesSeeOneTreeAndFollowTheWindowsRules) {
  HiveRegistry registry("");
  RegKey common = 0;
  RegKey same = 0;
  // A trailing backslash is accepted.
  ASSERT_EQ(
      registry.CreateKey(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Common\\", kKeyReadWrite, &common),
      kRegSuccess);
  // Another case spelling opens the same key through a handle of its own.
  ASSERT_EQ(registry.OpenKey(kHkeyLocalMachine, "software\\CORVANE\\common", kKeyReadWrite, &same),
            kRegSuccess);
  EXPECT_NE(common, same);
  ASSERT_EQ(registry.SetValue(common, "Name", kRegSz, "abc", 4), kRegSuccess);

  char data[8];
  std::uint32_t size = 3;
  std::uint32_t type = 0;
  // A 3-byte buffer is too small: the call returns kRegMoreData and sets size to the 4 bytes
  // needed.
  EXPECT_EQ(registry.QueryValue(same, "NAME", &type, data, &size), kRegMoreData);
  EXPECT_EQ(size, 4u);
  size = sizeof data;
  EXPECT_EQ(registry.QueryValue(same, "NAME", &type, data, &size), kRegSuccess);
  EXPECT_EQ(std::string(data, size), std::string("abc\0", 4));

  // Names come back with their case, sizes without the NUL.
  RegKey sub = 0;
  registry.CreateKey(common, "SubKey", kKeyReadWrite, &sub);
  char name[8];
  // "SubKey" has 6 characters, but the buffer must also hold a NUL, so 6 is too small; with 8 the
  // size returned is 6.
  std::uint32_t name_size = 6;
  EXPECT_EQ(registry.EnumKey(common, 0, name, &name_size), kRegMoreData);
  name_size = sizeof name;
  EXPECT_EQ(registry.EnumKey(common, 0, name, &name_size), kRegSuccess);
  EXPECT_EQ(std::string(name, name_size), "SubKey");
  EXPECT_EQ(registry.EnumKey(common, 1, name, &name_size), kRegNoMoreItems);

  // A key with subkeys is not deleted; a deleted key's handles report it.
  RegKey corvane = 0;
  registry.OpenKey(kHkeyLocalMachine, "SOFTWARE\\Corvane", kKeyReadWrite, &corvane);
  // Common still holds SubKey, so deleting Common is refused.
  EXPECT_EQ(registry.DeleteKey(corvane, "Common"), kRegAccessDenied);
  EXPECT_EQ(registry.DeleteKey(common, "subkey"), kRegSuccess);
  // `sub` still names the deleted key: its calls report kRegKeyDeleted, yet CloseKey still accepts
  // it below.
  EXPECT_EQ(registry.QueryValue(sub, "x", nullptr, nullptr, nullptr), kRegKeyDeleted);
  EXPECT_EQ(registry.DeleteKey(corvane, "Common"), kRegSuccess);
  // `same` was opened separately and sees the deletion made through `corvane`.
  EXPECT_EQ(registry.QueryValue(same, "Name", nullptr, nullptr, nullptr), kRegKeyDeleted);

  // Names the hive cannot store are refused.
  RegKey bad = 0;
  // 256 characters are refused, while 250 were accepted in the deep-path test.
  EXPECT_EQ(registry.CreateKey(corvane, std::string(256, 'k'), kKeyReadWrite, &bad),
            kRegInvalidParameter);
  // Two backslashes in a row would leave an empty level name.
  EXPECT_EQ(registry.CreateKey(corvane, "a\\\\b", kKeyReadWrite, &bad), kRegInvalidParameter);
  EXPECT_EQ(registry.SetValue(corvane, "two\nlines", kRegSz, "", 0), kRegInvalidParameter);

  for (RegKey key : {common, same, sub, corvane}) EXPECT_EQ(registry.CloseKey(key), kRegSuccess);
  // A handle that is already closed is no longer valid.
  EXPECT_EQ(registry.CloseKey(common), kRegInvalidHandle);
}

TEST(HiveRegistryPathTest, ComesFromTheEnvironment) {
  struct Case {
    const char* registry;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // QUILLON_REGISTRY wins when set and not empty; otherwise XDG_CONFIG_HOME is used only when
  // absolute, or else HOME/.config.
  const Case cases[] = {
      {"/srv/q.reg", "/xdg", "/home/op", "/srv/q.reg"},
      {nullptr, "/xdg", "/home/op", "/xdg/quillon/registry.reg"},
      {"", "relative", "/home/op", "/home/op/.config/quillon/registry.reg"},
      {nullptr, nullptr, "/home/op", "/home/op/.config/quillon/registry.reg"},
  };
  // Keeps unset apart from set-but-empty, so the restore can unset again.
  auto save = [](const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::optional<std::string>() : std::string(value);
  };
  auto set = [](const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  };
  const char* names[] = {"QUILLON_REGISTRY", "XDG_CONFIG_HOME", "HOME"};
  // Taken before any case changes the environment and restored at the end, so later tests see the
  // caller's values.
  std::optional<std::string> saved[3] = {save(names[0]), save(names[1]), save(names[2])};
  for (const Case& c : cases) {
    const char* values[] = {c.registry, c.xdg, c.home};
    for (int i = 0; i < 3; ++i) {
      set(names[i], values[i] ? std::optional<std::string>(values[i]) : std::nullopt);
    }
    EXPECT_EQ(DefaultHivePath(), c.expected);
  }
  for (int i = 0; i < 3; ++i) set(names[i], saved[i]);
}

}  // namespace
}  // namespace platform
