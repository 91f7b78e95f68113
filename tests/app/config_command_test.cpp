// "quillon config": setting and reading the values Quillon takes from the
// registry, with clear messages for bad input and an unreadable hive.
#include "app/config_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/app_error.h"
#include "config/reg_entry.h"
#include "platform/hive/hive_file.h"
#include "platform/hive/hive_registry.h"

namespace config {
namespace {

namespace fs = std::filesystem;

// One run's exit status with everything it wrote to standard output and to standard error.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Fresh streams for each run, so each result holds only that call's output.
Result RunCommand(platform::Registry& registry, const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  int status = RunConfigCommand(args, registry, out, err);
  return {status, out.str(), err.str()};
}

TEST(ConfigCommandTest, SetsGetsListsAndUnsetsValues) {
  // An empty path gives a registry with no keys at all; the "missing key" test below relies on
  // this.
  platform::HiveRegistry registry("");
  EXPECT_EQ(RunCommand(registry, {"set", "Common", "DefaultLanguage", "1031"}).status, 0);
  EXPECT_EQ(RunCommand(registry, {"set", "Common", "InstallDirectory", "/opt/quillon 6"}).status,
            0);

  Result got = RunCommand(registry, {"get", "Common", "DefaultLanguage"});
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, "1031\n");
  // Key and value names are found without regard to case.
  EXPECT_EQ(RunCommand(registry, {"get", "common", "installdirectory"}).out, "/opt/quillon 6\n");

  Result listed = RunCommand(registry, {"list"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, "DefaultLanguage=1031\nInstallDirectory=/opt/quillon 6\n");

  EXPECT_EQ(RunCommand(registry, {"unset", "Common", "InstallDirectory"}).status, 0);
  Result missing = RunCommand(registry, {"get", "Common", "InstallDirectory"});
  // A value that is not set is status 1, with nothing on standard output and the reason on
  // standard error.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("Common\\InstallDirectory is not set"), std::string::npos);
}

TEST(ConfigCommandTest, KeyPathsAreNormalisedOnceForEveryVerb) {
  platform::HiveRegistry registry("");
  // Spaces around a key part are dropped, and "1031.0" is kept as typed, as the first get below
  // shows.
  EXPECT_EQ(RunCommand(registry, {"set", " Common ", "DefaultLanguage", "1031.0"}).status, 0);
  // Doubled separators collapse and a trailing one is dropped, so the confirmation names the
  // normalised path A\B\C\X.
  EXPECT_EQ(RunCommand(registry, {"set", "A\\\\B\\\\C\\", "X", "1"}).out, "A\\B\\C\\X = 1\n");
  // Each row is a verb with its expected output: list shows subkeys in brackets, and an empty key
  // path lists the keys at the top; unsetting a value that is already gone is still status 0,
  // unlike get.
  const std::pair<std::vector<std::string>, std::string> found[] = {
      {{"get", "Common", "DefaultLanguage"}, "1031.0\n"},
      {{"get", "\\common\\", "defaultlanguage"}, "1031.0\n"},
      {{"get", "A\\B\\C", "X"}, "1\n"},
      {{"get", " A \\ B\\\\C", "X"}, "1\n"},
      {{"list", "A\\\\B"}, "[C]\n"},
      {{"list", ""}, "[Common]\n[A]\n"},
      {{"unset", "\\A\\B\\C\\", "X"}, "A\\B\\C\\X removed\n"},
      {{"unset", "A\\B\\C", "X"}, "A\\B\\C\\X was not set\n"},
  };
  for (const auto& [args, expected] : found) {
    Result result = RunCommand(registry, args);
    EXPECT_EQ(result.status, 0) << args[0] << " " << args[1] << ": " << result.err;
    EXPECT_EQ(result.out, expected) << args[0] << " " << args[1];
  }
  // The registry holds exactly the keys the command names.
  platform::RegKey key = 0;
  // Opening the native path below SOFTWARE\Corvane shows that the set made nested keys A, B and C.
  EXPECT_EQ(registry.OpenKey(platform::kHkeyLocalMachine, "SOFTWARE\\Corvane\\A\\B\\C",
                             platform::kKeyReadWrite, &key),
            platform::kRegSuccess);
  registry.CloseKey(key);
}

TEST(ConfigCommandTest, SaysWhatWasLeftUndone) {
  bool fail = false;
  // The process id keeps test processes that run side by side out of each other's folder;
  // remove_all clears any leftover from an earlier run.
  fs::path folder =
      fs::temp_directory_path() / ("quillon-config-undone-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The second argument replaces the hive writer: while fail is false it writes the file as usual,
  // once fail is true it reports a read-only file system and writes nothing.
  platform::HiveRegistry registry(
      (folder / "registry.reg").string(),
      [&fail](const std::string& path, const std::string& content, std::string& error) {
        if (!fail) return platform::hive::WriteHiveFile(path, content, error);
        error = "cannot write " + path + ": Read-only file system";
        return false;
      });
  ASSERT_EQ(RunCommand(registry, {"set", "Common", "InstallDirectory", "/opt"}).status, 0);
  // From here on every save fails, so both the unset and the set below must report the failure
  // with status 1.
  fail = true;
  Result unset = RunCommand(registry, {"unset", "Common", "InstallDirectory"});
  EXPECT_EQ(unset.status, 1);
  EXPECT_EQ(unset.out, "");
  EXPECT_NE(unset.err.find("cannot remove Common\\InstallDirectory"), std::string::npos);
  EXPECT_NE(unset.err.find("Read-only file system"), std::string::npos) << unset.err;
  Result set = RunCommand(registry, {"set", "Common", "DefaultLanguage", "1031"});
  EXPECT_EQ(set.status, 1);
  EXPECT_NE(set.err.find("cannot write the value Common\\DefaultLanguage"), std::string::npos);
  fail = false;
  // With saving allowed again, the value is still "/opt": the refused unset left it in place.
  EXPECT_EQ(RunCommand(registry, {"get", "Common", "InstallDirectory"}).out, "/opt\n");

  // A listing that cannot show a value says so.
  const std::string long_name(300, 'n');
  // A value name of 300 characters, followed by "After", cannot be shown by the listing; it prints
  // only InstallDirectory, counts both left-out values and ends with status 1.
  platform::RegKey common = 0;
  ASSERT_EQ(registry.OpenKey(platform::kHkeyLocalMachine, "SOFTWARE\\Corvane\\Common",
                             platform::kKeyReadWrite, &common),
            platform::kRegSuccess);
  // The size 2 covers the character and its terminating NUL.
  ASSERT_EQ(registry.SetValue(common, long_name, platform::kRegSz, "x", 2), platform::kRegSuccess);
  ASSERT_EQ(registry.SetValue(common, "After", platform::kRegSz, "y", 2), platform::kRegSuccess);
  registry.CloseKey(common);
  Result listed = RunCommand(registry, {"list"});
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(listed.out, "InstallDirectory=/opt\n");
  EXPECT_NE(listed.err.find("0 keys and 2 values not listed"), std::string::npos) << listed.err;

  // A hive folder that cannot be made is named with the reason.
  std::ofstream(folder / "file") << "a file where a folder should be";
  // A regular file stands where the hive's folder must be made, so the set fails and names that
  // folder.
  platform::HiveRegistry nowhere((folder / "file" / "registry.reg").string());
  Result no_folder = RunCommand(nowhere, {"set", "Common", "DefaultLanguage", "1031"});
  EXPECT_EQ(no_folder.status, 1);
  EXPECT_NE(no_folder.err.find("cannot create the folder " + (folder / "file").string()),
            std::string::npos)
      << no_folder.err;
  fs::remove_all(folder);
}

TEST(ConfigCommandTest, AChangeThatWouldMakeTheHiveUnreadableIsRefused) {
  fs::path path =
      fs::temp_directory_path() / ("quillon-config-full-" + std::to_string(::getpid()) + ".reg");
  // A hive, as Quillon writes it, just below the size it is read with.
  const std::string head =
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Big]\n\"B\"=\"";
  const std::string tail =
      "\"\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane]\n\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Common]\n\n";
  // The padding in value "B" makes the whole file exactly kMaxHiveBytes - 100 bytes, so a
  // 200-character value would carry it past the size the hive is read with.
  const std::string hive =
      head + std::string(platform::hive::kMaxHiveBytes - 100 - head.size() - tail.size(), 'x') +
      tail;
  std::ofstream(path, std::ios::binary) << hive;
  platform::HiveRegistry registry(path.string());
  // The file is still readable at this size.
  ASSERT_EQ(registry.load_error(), "");
  // RegEntry refuses the growing write with AppError kErrValueNotWritten.
  RegEntry entry(registry);
  entry.CreateKey("Common");
  try {
    entry.SetString("InstallDirectory", std::string(200, 'd'));
    ADD_FAILURE() << "a value that makes the hive unreadable was written";
  } catch (const common::AppError& error) {
    EXPECT_EQ(error.number(), kErrValueNotWritten);
  }
  // The command is refused as well, with status 1, and the value never appears.
  Result set = RunCommand(registry, {"set", "Common", "InstallDirectory", std::string(200, 'd')});
  EXPECT_EQ(set.status, 1);
  EXPECT_NE(set.err.find("the change is refused"), std::string::npos) << set.err;
  EXPECT_EQ(RunCommand(registry, {"get", "Common", "InstallDirectory"}).status, 1);
  std::ifstream in(path, std::ios::binary);
  // The file on disk is byte for byte the one written above.
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == hive);
  in.close();  // Windows removes no file that is open
  fs::remove(path);
}

TEST(ConfigCommandTest, RefusesBadInputWithUsageStatus) {
  platform::HiveRegistry registry("");
  // Every row must give the usage status 2: no verb, an unknown verb, missing arguments, a
  // language that is not a number or is too large (the name matched without case), a value of 255
  // characters, a line break in a name or key, and a key part of 256 characters.
  const std::vector<std::string> bad[] = {
      {},
      {"frobnicate"},
      {"get", "Common"},
      {"set", "Common", "DefaultLanguage"},
      {"set", "Common", "DefaultLanguage", "German"},
      {"set", "Common", "defaultlanguage", "99999999999"},
      {"set", "Common", "InstallDirectory", std::string(255, 'x')},
      {"set", "Common", "Name\nWith a line break", "x"},
      {"set", "Common\nKey", "Name", "x"},
      {"get", "Common\\" + std::string(256, 'k'), "Name"},
  };
  for (const auto& args : bad) {
    Result result = RunCommand(registry, args);
    EXPECT_EQ(result.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(result.err, "");
  }
  // None of the refused sets wrote anything, so DefaultLanguage is still missing.
  EXPECT_EQ(RunCommand(registry, {"get", "Common", "DefaultLanguage"}).status,
            1);  // nothing written
  // 254 characters are accepted, so 255 is the shortest value refused.
  EXPECT_EQ(
      RunCommand(registry, {"set", "Common", "InstallDirectory", std::string(254, 'x')}).status, 0);
  EXPECT_EQ(RunCommand(registry, {"help"}).status, 0);
}

TEST(ConfigCommandTest, SetRefusesAValueItsCheckRefusesAndWritesNothing) {
  platform::HiveRegistry registry("");
  // The check refuses only the text "bad", and its reason must appear in the command's message.
  const SettingCheck check = [](const std::string& key, const std::string& name,
                                const std::string& text, std::string& why) {
    why = "not " + key + "\\" + name + " " + text;
    return text != "bad";
  };
  std::ostringstream out, err;
  // A refusal by the check counts as bad input: status 2, and nothing is written.
  EXPECT_EQ(RunConfigCommand({"set", "Common", "LinearityMpe", "bad"}, registry, out, err, check),
            2);
  EXPECT_EQ(err.str(),
            "quillon config: Common\\LinearityMpe is not set: not Common\\LinearityMpe bad\n");
  EXPECT_EQ(RunCommand(registry, {"get", "Common", "LinearityMpe"}).status, 1);
  EXPECT_EQ(RunConfigCommand({"set", "Common", "LinearityMpe", "good"}, registry, out, err, check),
            0);
  EXPECT_EQ(RunCommand(registry, {"get", "Common", "LinearityMpe"}).out, "good\n");
}

TEST(ConfigCommandTest, MissingKeyAndUnreadableHiveAreExplained) {
  platform::HiveRegistry empty("");
  // A get in an empty registry names the full HKEY_LOCAL_MACHINE path of the missing key.
  Result missing = RunCommand(empty, {"get", "Common", "DefaultLanguage"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Common does not exist"),
            std::string::npos);
  // A fresh machine has no key Common yet: its listing is empty, not a fault.
  Result listed = RunCommand(empty, {"list"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, "");
  EXPECT_NE(listed.err.find("Common holds no values yet"), std::string::npos) << listed.err;

  fs::path path =
      fs::temp_directory_path() / ("quillon-config-command-" + std::to_string(::getpid()) + ".reg");
  // The third line, "broken", is neither a key nor a value, so loading fails there.
  std::ofstream(path) << "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\nbroken\n";
  platform::HiveRegistry damaged(path.string());
  Result set = RunCommand(damaged, {"set", "Common", "DefaultLanguage", "1031"});
  EXPECT_EQ(set.status, 1);
  EXPECT_NE(set.err.find(path.string() + ":3:"), std::string::npos) << set.err;
  // The path verb still answers for a hive that cannot be loaded.
  EXPECT_EQ(RunCommand(damaged, {"path"}).out, path.string() + "\n");
  fs::remove(path);
}

}  // namespace
}  // namespace config
