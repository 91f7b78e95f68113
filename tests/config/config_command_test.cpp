// "quillon config": setting and reading the values Quillon takes from the
// registry, with clear messages for bad input and an unreadable hive.
#include "config/config_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/hive/hive_registry.h"

namespace config {
namespace {

namespace fs = std::filesystem;

// Captures the exit status and both output streams of one command run, so a test can check them
// separately.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Each call runs the command on the same registry object, so values set by one call are visible to
// the next.
Result RunCommand(platform::Registry& registry, const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  int status = RunConfigCommand(args, registry, out, err);
  return {status, out.str(), err.str()};
}

TEST(ConfigCommandTest, SetsGetsListsAndUnsetsValues) {
  platform::HiveRegistry registry("");
  EXPECT_EQ(RunCommand(registry, {"set", "Common", "DefaultLanguage", "1031"}).status, 0);
  EXPECT_EQ(RunCommand(registry, {"set", "Common", "InstallDirectory", "/opt/quillon 6"}).status,
            0);

  Result got = RunCommand(registry, {"get", "Common", "DefaultLanguage"});
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, "1031\n");
  // Section and value names match regardless of case.
  EXPECT_EQ(RunCommand(registry, {"get", "common", "installdirectory"}).out, "/opt/quillon 6\n");

  Result listed = RunCommand(registry, {"list"});
  EXPECT_EQ(listed.status, 0);
  // list prints one name=value line for each value that was set.
  EXPECT_EQ(listed.out, "DefaultLanguage=1031\nInstallDirectory=/opt/quillon 6\n");

  EXPECT_EQ(RunCommand(registry, {"unset", "Common", "InstallDirectory"}).status, 0);
  Result missing = RunCommand(registry, {"get", "Common", "InstallDirectory"});
  // An unset value gives status 1, nothing on stdout, and an explanation on stderr that names
  // section and value.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("Common\\InstallDirectory is not set"), std::string::npos);
}

TEST(ConfigCommandTest, RefusesBadInputWithUsageStatus) {
  platform::HiveRegistry registry("");
  // Each of these must give usage status 2 and an error message: no command, an unknown command,
  // missing arguments, text where a number belongs, a number out of range (even with a lowercase
  // name), and a 255-character directory.
  const std::vector<std::string> bad[] = {
      {},
      {"frobnicate"},
      {"get", "Common"},
      {"set", "Common", "DefaultLanguage"},
      {"set", "Common", "DefaultLanguage", "German"},
      {"set", "Common", "defaultlanguage", "99999999999"},
      {"set", "Common", "InstallDirectory", std::string(255, 'x')},
  };
  for (const auto& args : bad) {
    Result result = RunCommand(registry, args);
    EXPECT_EQ(result.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(result.err, "");
  }
  // None of the refused sets wrote anything.
  EXPECT_EQ(RunCommand(registry, {"get", "Common", "DefaultLanguage"}).status,
            1);  // nothing written
  EXPECT_EQ(
      RunCommand(registry, {"set", "Common", "InstallDirectory", std::string(254, 'x')}).status, 0);
  EXPECT_EQ(RunCommand(registry, {"help"}).status, 0);
}

TEST(ConfigCommandTest, MissingKeyAndUnreadableHiveAreExplained) {
  platform::HiveRegistry empty("");
  Result missing = RunCommand(empty, {"get", "Common", "DefaultLanguage"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Common does not exist"),
            std::string::npos);

  fs::path path =
      fs::temp_directory_path() / ("quillon-config-command-" + std::to_string(::getpid()) + ".reg");
  std::ofstream(path) << "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\nbroken\n";
  platform::HiveRegistry damaged(path.string());
  Result set = RunCommand(damaged, {"set", "Common", "DefaultLanguage", "1031"});
  EXPECT_EQ(set.status, 1);
  EXPECT_NE(set.err.find(path.string() + ":3:"), std::string::npos) << set.err;
  // path still reports the hive file even when the file cannot be parsed.
  EXPECT_EQ(RunCommand(damaged, {"path"}).out, path.string() + "\n");
  fs::remove(path);
}

}  // namespace
}  // namespace config
