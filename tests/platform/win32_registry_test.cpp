// The Windows registry behind the Registry calls, on a key of the test's own
// (HKEY_LOCAL_MACHINE\SOFTWARE\Quillon-test-<process>) that is removed
// afterwards: the status codes the registry key class relies on, and the
// class itself over the real registry.
#include "platform/win32/win32_registry.h"

#include <gtest/gtest.h>
#include <process.h>

#include <cstring>

#include "config/reg_entry.h"

namespace platform {
namespace {

// Each test works in a key of its own under HKEY_LOCAL_MACHINE\SOFTWARE, named after the process
// id so parallel runs do not meet; SetUp opens it into key_ and TearDown deletes it.
class Win32RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT here stops the test before it runs on a key it does not hold.
    ASSERT_EQ(registry_.CreateKey(kHkeyLocalMachine, base_, kKeyReadWrite, &key_), kRegSuccess);
  }
  void TearDown() override {
    // A zero key_ means nothing was opened; the handle is closed before the key is deleted.
    if (key_ != 0) registry_.CloseKey(key_);
    // A registry key class rooted at SOFTWARE and opened at that root itself deletes the test's
    // key; the check after it expects the whole key gone, including the subkeys that tests such as
    // the enumeration one create.
    config::RegEntry cleanup(registry_);
    cleanup.SetDefaultRoot("SOFTWARE");
    cleanup.OpenKey("");
    cleanup.DeleteKey(own_);
    RegKey gone = 0;
    EXPECT_EQ(registry_.OpenKey(kHkeyLocalMachine, base_, kKeyReadWrite, &gone), kRegFileNotFound);
  }

  RegStatus Set(const std::string& name, const std::string& text) {
    // The size includes the terminating NUL: "C:\\Quillon" has 10 characters, so 11 bytes.
    return registry_.SetValue(key_, name, kRegSz, text.c_str(),
                              static_cast<std::uint32_t>(text.size() + 1));
  }

  Win32Registry registry_;
  const std::string own_ = "Quillon-test-" + std::to_string(_getpid());
  const std::string base_ = "SOFTWARE\\" + own_;
  RegKey key_ = 0;
};

TEST_F(Win32RegistryTest, ValuesReadBackWithTheirSizesAndStatusCodes) {
  ASSERT_EQ(Set("InstallDirectory", "C:\\Quillon"), kRegSuccess);
  char data[64] = {};
  std::uint32_t type = 0, size = sizeof data;
  // The name is asked for in lower case and still found: value names match without regard to case.
  ASSERT_EQ(registry_.QueryValue(key_, "installdirectory", &type, data, &size), kRegSuccess);
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(size, 11u);  // with its NUL
  EXPECT_STREQ(data, "C:\\Quillon");

  // A 4-byte buffer is too small for 11 bytes: kRegMoreData, with size set to the 11 needed.
  size = 4;
  EXPECT_EQ(registry_.QueryValue(key_, "InstallDirectory", &type, data, &size), kRegMoreData);
  EXPECT_EQ(size, 11u);
  // Reset because each query rewrites size.
  size = sizeof data;
  EXPECT_EQ(registry_.QueryValue(key_, "Missing", &type, data, &size), kRegFileNotFound);
  EXPECT_EQ(registry_.DeleteValue(key_, "Missing"), kRegFileNotFound);
  EXPECT_EQ(registry_.DeleteValue(key_, "InstallDirectory"), kRegSuccess);

  RegKey none = 0;
  EXPECT_EQ(registry_.OpenKey(key_, "No\\Such\\Key", kKeyReadWrite, &none), kRegFileNotFound);
  // A failed open leaves the handle at 0.
  EXPECT_EQ(none, 0u);
  // 0x7777 was never returned by an open, so both calls report an invalid handle.
  EXPECT_EQ(registry_.QueryValue(0x7777, "x", &type, data, &size), kRegInvalidHandle);
  EXPECT_EQ(registry_.CloseKey(0x7777), kRegInvalidHandle);
}

TEST_F(Win32RegistryTest, EnumerationAndDefaultValues) {
  RegKey sub = 0;
  // Each subkey gets its default (unnamed) value set to its own name, NUL included.
  for (const char* name : {"Beta", "Alpha"}) {
    ASSERT_EQ(registry_.CreateKey(key_, name, kKeyReadWrite, &sub), kRegSuccess);
    ASSERT_EQ(registry_.SetValue(sub, "", kRegSz, name, std::strlen(name) + 1), kRegSuccess);
    registry_.CloseKey(sub);
  }
  char name[64] = {};
  std::uint32_t size = sizeof name;
  ASSERT_EQ(registry_.EnumKey(key_, 0, name, &size), kRegSuccess);
  // EnumKey gives the name's length without the NUL, unlike the value sizes above.
  EXPECT_EQ(size, std::strlen(name));
  size = sizeof name;
  ASSERT_EQ(registry_.EnumKey(key_, 1, name, &size), kRegSuccess);
  size = sizeof name;
  // Two subkeys, so index 2 is past the end.
  EXPECT_EQ(registry_.EnumKey(key_, 2, name, &size), kRegNoMoreItems);

  char data[64] = {};
  size = sizeof data;
  // Reads the unnamed value of subkey Alpha through its parent's handle.
  ASSERT_EQ(registry_.QueryDefaultValue(key_, "Alpha", data, &size), kRegSuccess);
  EXPECT_STREQ(data, "Alpha");

  ASSERT_EQ(Set("Version", "6.50"), kRegSuccess);
  std::uint32_t type = 0, name_size = sizeof name, data_size = sizeof data;
  // Version is the only value in key_ itself; the default values belong to the subkeys. Its name
  // size is 7, without the NUL.
  ASSERT_EQ(registry_.EnumValue(key_, 0, name, &name_size, &type, data, &data_size), kRegSuccess);
  EXPECT_STREQ(name, "Version");
  EXPECT_EQ(name_size, 7u);
  EXPECT_STREQ(data, "6.50");
  name_size = sizeof name;
  data_size = sizeof data;
  EXPECT_EQ(registry_.EnumValue(key_, 1, name, &name_size, &type, data, &data_size),
            kRegNoMoreItems);
}

TEST_F(Win32RegistryTest, AKeyDeletedWhileOpenAnswersKeyDeleted) {
  RegKey sub = 0, held = 0;
  // Two handles to one key: sub from the create, held from a separate open.
  ASSERT_EQ(registry_.CreateKey(key_, "Gone", kKeyReadWrite, &sub), kRegSuccess);
  ASSERT_EQ(registry_.OpenKey(key_, "Gone", kKeyReadWrite, &held), kRegSuccess);
  registry_.CloseKey(sub);
  ASSERT_EQ(registry_.DeleteKey(key_, "Gone"), kRegSuccess);
  // held stays open after the key is deleted; writing through it gets kRegKeyDeleted, not a crash
  // or a success.
  EXPECT_EQ(registry_.SetValue(held, "x", kRegSz, "1", 2), kRegKeyDeleted);
  registry_.CloseKey(held);
}

TEST_F(Win32RegistryTest, TheRegistryKeyClassWorksOnTheRealRegistry) {
  config::RegEntry entry(registry_);
  entry.SetDefaultRoot(base_);
  // CreateKey also makes the new key the one SetString writes into.
  entry.CreateKey("Common");
  entry.SetString("DefaultLanguage", "1031");
  entry.SetString("DEUGreeting", "Guten Tag");
  // One call creates the whole nested path.
  entry.CreateKey("Common\\Deep\\Deeper");
  entry.SetString("Level", "3");

  entry.OpenKey("Common");
  EXPECT_EQ(entry.GetString("DefaultLanguage"), "1031");
  // The value found is the one stored under the name with the "DEU" prefix.
  EXPECT_EQ(entry.GetStringInternational("Greeting", 1031), "Guten Tag");
  std::vector<std::string> subkeys;
  // Only direct subkeys are listed: Deep, not Deeper.
  EXPECT_EQ(entry.Query(subkeys), 1);
  EXPECT_EQ(subkeys, std::vector<std::string>{"Deep"});

  // Copies the open key with its whole tree to Copy under the root, as opening Copy\Deep\Deeper
  // and reading Level shows.
  entry.Copy("Copy");
  entry.OpenKey("Copy\\Deep\\Deeper");
  EXPECT_EQ(entry.GetString("Level"), "3");

  // Back at the root before deleting, since Copy sits there; the original tree must survive the
  // deletion.
  entry.OpenKey("");
  entry.DeleteKey("Copy");
  EXPECT_FALSE(entry.TestKey("Copy"));
  EXPECT_TRUE(entry.TestKey("Common\\Deep\\Deeper"));
}

}  // namespace
}  // namespace platform
