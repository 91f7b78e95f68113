/*
 * Checks that ParseCommandLine turns arguments into options and a machine key, or refuses them
 * with a non-empty error, and that OpenOperatorScript opens only a readable file.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <fstream>

namespace app {
namespace {

TEST(CommandLineTest, ReadsOptionsAndTheMachineKey) {
  std::string error;
  const auto cl = ParseCommandLine({"--answers", "a.txt", "--transcript=t.jsonl", "--report",
                                    "r.txt", "--language", "0", "--started-by-host", "demo"},
                                   error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->answers, "a.txt");
  EXPECT_EQ(cl->transcript, "t.jsonl");
  EXPECT_EQ(cl->report, "r.txt");
  EXPECT_EQ(cl->language, 0);
  EXPECT_TRUE(cl->started_by_host);
  EXPECT_EQ(cl->machine_key, "demo");
  // With no arguments the language falls back to 1033, while an explicit 0 is kept as given.
  EXPECT_EQ(ParseCommandLine({}, error)->language, 1033);
}

TEST(CommandLineTest, RefusesWhatItCannotUse) {
  // Each case must fail on its own: an unknown option, a second bare word, an option missing its
  // value, a non-numeric or negative language, and a value attached to --version.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--frobnicate", "demo"},
           {"demo", "manual"},
           {"--answers"},
           {"--language", "english", "demo"},
           {"--language=-3", "demo"},
           {"--version=2"},
       }) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(CommandLineTest, AnOperatorScriptMustBeAFileThatOpens) {
  std::string error;
  std::ifstream in;
  // The temporary directory exists but is a folder, so the error must say so rather than report an
  // unreadable file.
  EXPECT_FALSE(OpenOperatorScript(::testing::TempDir(), in, error));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
  std::ifstream missing;
  EXPECT_FALSE(OpenOperatorScript(::testing::TempDir() + "no-such.answers", missing, error));
  EXPECT_NE(error.find("cannot read the operator script"), std::string::npos) << error;
  std::ifstream script;
  // QUILLON_SOURCE_DIR is pasted onto the literal, so the example script is found in the source
  // tree whatever the build folder.
  EXPECT_TRUE(OpenOperatorScript(QUILLON_SOURCE_DIR "/examples/demo.answers", script, error));
}

}  // namespace
}  // namespace app
