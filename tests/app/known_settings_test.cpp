// The registry values Quillon knows: "config set" refuses the ones it could
// not use, and a run that finds one at start says so in one line and goes
// on without it.
#include "app/known_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "app/config_command.h"
#include "app/results_output.h"
#include "platform/hive/hive_registry.h"

namespace app {
namespace {

TEST(KnownSettingsTest, RefusesWhatQuillonCouldNotUseWithTheReason) {
  const std::string folder = ::testing::TempDir();
  const std::string file = folder + "/quillon-settings-test-file";
  std::ofstream(file) << "x";
  struct Case {
    const char* name;
    std::string text;
    const char* why;  // nullptr: accepted
  };
  const Case cases[] = {
      {"LinearityMpe", "2.5+L/300", nullptr},
      {"linearitympe", "2,5+L/300", "A+L/K"},  // names match without case
      {"LinearityMpe", "2.5", "A+L/K"},
      {"LinearityMpe", "2.5+L/0", "greater than 0"},
      {"DefaultLanguage", "1031", nullptr},
      {"DefaultLanguage", "German", "locale ID"},
      {"DefaultLanguage", "0", "locale ID"},
      {"ResultsDirectory", folder + "/not-yet-made", nullptr},
      {"ResultsDirectory", "results", "full path"},
      {"ResultsDirectory", file, "is a file"},
      {"InstallDirectory", folder, nullptr},
      {"InstallDirectory", folder + "/not-there", "does not exist"},
      {"HistoryDatabase", "anything", nullptr},  // not judged here
  };
  for (const Case& c : cases) {
    std::string why;
    const bool accepted = CheckSetting("Common", c.name, c.text, why);
    EXPECT_EQ(accepted, c.why == nullptr) << c.name << " " << c.text;
    if (c.why) {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
  std::string why;
  EXPECT_TRUE(CheckSetting("Other", "LinearityMpe", "2,5", why));  // only Common is known
  std::filesystem::remove(file);
}

TEST(KnownSettingsTest, AResultsFolderTheRegistryNamesBadlyIsOneLineAndTheDefaultServes) {
  platform::HiveRegistry registry("");
  std::ostringstream ignored;
  ASSERT_EQ(config::RunConfigCommand({"set", "Common", "ResultsDirectory", "relative/results"},
                                     registry, ignored, ignored),
            0);
  CommandLine cl;
  ResultsSettings settings;
  std::string error;
  std::ostringstream console;
  ASSERT_TRUE(ResolveResultsSettings(cl, registry, settings, error, console)) << error;
  EXPECT_NE(settings.folder, "relative/results");
  EXPECT_NE(settings.folder, "");
  const std::string said = console.str();
  EXPECT_NE(said.find("Common\\ResultsDirectory is not used (give the full path"),
            std::string::npos)
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
  // The command line's own MPE is still refused at start.
  cl.mpe = "2,5+L/300";
  EXPECT_FALSE(ResolveResultsSettings(cl, registry, settings, error, console));
  EXPECT_EQ(error.rfind("--mpe: ", 0), 0u) << error;
}

}  // namespace
}  // namespace app
