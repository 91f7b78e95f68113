// Quillon's main sequence against the built-in simulated machines, from the
// start through machine identification and the main menu to the end, with
// the transcript of posted lines compared with what the program must send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_quillon.h"

namespace {

using end_to_end::Commands;
using end_to_end::Concat;
using end_to_end::kReads;
using end_to_end::Outcome;
using end_to_end::RunQuillon;
using end_to_end::Shown;

TEST(IdentificationTest, QvxMachinesAreIdentifiedFromTheControllerAlone) {
  struct Case {
    const char* key;
    const char* model;
    const char* kind;
    bool dcc;
  };
  for (const Case c :
       {Case{"demo", "B-1206", "Vertical", true}, Case{"horizontal", "H-1512", "Horizontal", true},
        Case{"manual", "A-0805", "Vertical", false}}) {
    SCOPED_TRACE(c.key);
    const Outcome o = RunQuillon(c.key, "5\n");
    EXPECT_EQ(o.status, host::kExitOk) << o.errors;
    EXPECT_EQ(o.command_errors, 0);
    // The second "#>RE12" is the QVX model read; the menu sends "ME"; the
    // end sends "MN" on a motor-driven machine only.
    std::vector<std::string> expected = Concat(kReads, {"#>RE12", "ME"});
    if (c.dcc) expected.push_back("MN");
    EXPECT_EQ(Commands(o), expected);
    EXPECT_TRUE(Shown(o, std::string(": ") + c.model + "@"));
    EXPECT_TRUE(Shown(o, std::string(": ") + c.kind + "@"));
    EXPECT_EQ(o.error_halt, std::vector<bool>(o.error_halt.size(), true));
  }
}

TEST(IdentificationTest, OtherControllersAskForTheModelAndTheMachineKind) {
  // The model is typed with trailing blanks; the host takes only "Y" or
  // "N", so "y" is asked again rather than taken for a horizontal machine.
  const Outcome o = RunQuillon("other", "MCX-900   \ny\nN\n5\n");
  EXPECT_EQ(o.status, host::kExitOk) << o.errors;
  const auto commands = Commands(o);
  ASSERT_EQ(commands.size(), kReads.size() + 4);
  EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 14), kReads);
  EXPECT_EQ(commands[14].rfind("~2@", 0), 0u);  // the model question
  EXPECT_EQ(commands[15].rfind("~5@", 0), 0u);  // vertical?
  EXPECT_EQ(std::vector<std::string>(commands.begin() + 16, commands.end()),
            (std::vector<std::string>{"ME", "MN"}));
  EXPECT_TRUE(Shown(o, ": MCX-900@"));
  EXPECT_TRUE(Shown(o, ": Horizontal@"));
  EXPECT_NE(o.screen.find("y\nPlease answer Y or N"), std::string::npos) << o.screen;
  EXPECT_TRUE(Shown(RunQuillon("other", "MCX-900\nY\n5\n"), ": Vertical@"));
}

TEST(IdentificationTest, ALanguageWithoutItsStringTablesEndsWithAFailureStatus) {
  // French has its own libraries in the language table, and none ship.
  const Outcome o = RunQuillon("demo", "5\n", false, 1036);
  EXPECT_EQ(o.status, host::kExitFailure);
  EXPECT_EQ(o.lines, std::vector<std::string>{"~1@Error loading String Table@"});
  // A locale outside the table takes the English libraries.
  EXPECT_EQ(RunQuillon("demo", "5\n", false, 1099).status, host::kExitOk);
}

TEST(IdentificationTest, TheMenuAsksAgainUntilItsAnswerIsAChoice) {
  const Outcome o = RunQuillon("demo", "9\n  5  \n");
  EXPECT_EQ(o.status, host::kExitOk);
  // "9" is no choice: asked again without a second menu display.
  EXPECT_EQ(Commands(o).back(), "MN");
}

TEST(IdentificationTest, StartedByTheHostRunsTheSameSequence) {
  const Outcome o = RunQuillon("demo", "5\n", true);
  EXPECT_EQ(o.status, host::kExitOk) << o.errors;
  EXPECT_EQ(Commands(o), Concat(kReads, {"#>RE12", "ME", "MN"}));
}

TEST(IdentificationTest, StartFailuresEndWithTheirStatusAndMessage) {
  Outcome o = RunQuillon("", "");
  EXPECT_EQ(o.status, host::kExitStartFailed);
  EXPECT_NE(o.screen.find("Format: partprogram.exe MachineKey"), std::string::npos);
  EXPECT_TRUE(o.lines.empty());

  o = RunQuillon("no-such-machine", "");
  EXPECT_EQ(o.status, host::kExitStartFailed);
  EXPECT_NE(o.screen.find("Unable to start the agent on the machine 'no-such-machine'.  No "
                          "simulated machine is called 'no-such-machine'"),
            std::string::npos);
}

TEST(IdentificationTest, AScriptThatRunsOutEndsTheRunNamingTheQuestion) {
  Outcome o = RunQuillon("demo", "# nothing but a comment\n");
  EXPECT_EQ(o.status, sim::kExitOperatorScript);
  EXPECT_NE(o.errors.find("operator script e2e.answers ran out while this question was open"),
            std::string::npos);
  o = RunQuillon("other", "touch face 1\n");
  EXPECT_EQ(o.status, sim::kExitOperatorScript);
  EXPECT_NE(o.errors.find("line 1 (touch face 1): a touch does not answer this question"),
            std::string::npos);
}

}  // namespace
