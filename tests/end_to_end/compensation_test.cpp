// Menu choice 3 through the menu on the simulated machines: the transcript
// of every line it posts, the report, the record the controller keeps, the
// wait after the write (which costs no CPU) and the closing texts for each
// kind of machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/host_link.h"
#include "session_runner.h"
#include "sim/sim_host.h"

namespace {

using e2e::Outcome;
using e2e::RunQuillon;

std::string Show(const std::string& text) { return "~1@" + (text.empty() ? " " : text) + "@"; }
std::string Report(const std::string& text) { return "~7@" + (text.empty() ? " " : text) + "@"; }

const std::string kFiveValues = "~5@Does the controller hold five correction values? (Y/N)@";
const std::string kEnterNew = "~5@Enter new correction values? (Y/N)@";
const std::string kHeading = "      X                Y                Z";

std::vector<std::string> Table(const std::vector<std::string>& rows) {
  std::vector<std::string> lines = {Report("Axis correction parameters (record B2)"), Report(""),
                                    Report(kHeading)};
  for (const auto& row : rows) lines.push_back(Report(row));
  lines.push_back(Report(""));
  return lines;
}

std::vector<std::string> Entries(const std::string& x, const std::string& y, const std::string& z) {
  return {"~2@New X value (now" + x + "), ENTER keeps it@",
          "~2@New Y value (now" + y + "), ENTER keeps it@",
          "~2@New Z value (now" + z + "), ENTER keeps it@"};
}

// Steps after the write: the texts every machine shows, those of a
// motor-driven machine and those of the option, then the final commands.
std::vector<std::string> Closing(bool dcc, bool option_b68) {
  std::vector<std::string> lines = {
      Show(""), Show("The new correction values have been written."),
      Show(""), Show("They take effect when the controller restarts."),
      Show(""), Show("Note the new values in the machine log."),
      Show("")};
  if (dcc) {
    lines.insert(lines.end(), {Show("Home the machine after the restart"),
                               Show("before you measure again."), Show("")});
  }
  if (option_b68) {
    lines.insert(lines.end(),
                 {Show("Option B68: check the probe offsets after the restart."), Show("")});
  }
  lines.insert(lines.end(),
               {"IS", "OW @The controller restarts now. Press CONTINUE when it is ready.@", "ZZ",
                "ME", Show(""), Show("Compensation update finished.")});
  return lines;
}

// The lines of each menu choice 3: from its first question up to the menu
// that follows it.
std::vector<std::vector<std::string>> ChoiceThreeRuns(const Outcome& o) {
  std::vector<std::vector<std::string>> runs;
  for (auto at = o.lines.begin(); at != o.lines.end(); ++at) {
    if (*at != kFiveValues) continue;
    const auto menu =
        std::find(at, o.lines.end(), Show("1 - Measure the linearity of an axis with a step bar"));
    // The menu starts with "ME" and an empty line before its first text.
    runs.emplace_back(at, menu - 2);
  }
  return runs;
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(CompensationEndToEnd, AWriteOnAMotorDrivenQvxMachineWithTheOptionAndTheRecordReadBack) {
  // The one run in real time: it shows that the wait costs no CPU.
  const Outcome o = RunQuillon(
      "demo", "3\nN\nY\n1.0000125\n.9999873\n\n3\nN\nN\n5\n", false,
      [](sim::SimHost& host) {
        EXPECT_EQ(host.controller()->correction_record(), "> 1.0000125, .9999873, 1");
      },
      1033, e2e::Time::kReal);
  EXPECT_EQ(o.status, host::kExitOk) << o.errors;
  EXPECT_EQ(o.command_errors, 0);
  const std::string write = "#>SB2, 1.0000125, .9999873, 1";
  const auto runs = ChoiceThreeRuns(o);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], Join({{kFiveValues, "#>RB2"},
                           Table({" 1.0000000000      1.0000000000      1.0000000000"}),
                           {kEnterNew},
                           Entries(" 1.0000000000", " 1.0000000000", " 1.0000000000"),
                           {Show("Writing the new correction values to the controller."), write},
                           Closing(true, true)}));
  // The second run shows the record as written, and ends at "N".
  EXPECT_EQ(runs[1], Join({{kFiveValues, "#>RB2"},
                           Table({" 1.0000125000      0.9999873000      1.0000000000"}),
                           {kEnterNew}}));
  EXPECT_EQ(o.report,
            (std::vector<std::string>{"Axis correction parameters (record B2)", "", kHeading,
                                      " 1.0000000000      1.0000000000      1.0000000000", "",
                                      "Axis correction parameters (record B2)", "", kHeading,
                                      " 1.0000125000      0.9999873000      1.0000000000", ""}));

  // Error halt is on up to the write and off for every post after it.
  const auto w = std::find_if(o.batches.begin(), o.batches.end(), [&](const e2e::Batch& b) {
    return b.lines == std::vector<std::string>{write};
  });
  ASSERT_NE(w, o.batches.end());
  for (auto b = o.batches.begin(); b != o.batches.end(); ++b)
    EXPECT_EQ(b->error_halt, b <= w) << b->lines.front();

  // The wait after the write: at least five seconds pass before the next
  // post, and the process spends almost no CPU time on them (a wait that
  // polled would spend about all of it).
  // The program's tick count and the test's clock are different clocks: on
  // Windows the tick moves in steps of about 16 ms.
  const e2e::Batch& next = *(w + 1);
  EXPECT_GE(next.wall_ms - w->wall_ms, 5000 - 20);
  EXPECT_LT(next.cpu_ms - w->cpu_ms, 250) << "CPU time spent in the wait";
}

TEST(CompensationEndToEnd, AManualMachineWithoutTheOptionAndAYValueOfZero) {
  // Five values, the Y value read is 0: the fourth and fifth values stay as
  // read (instead of being scaled by 1E14) and the operator is told.
  const std::string profile =
      e2e::ProfileFile("manual_y0", "manual", "[controller]\n>RB2 = > 1, 0, 1, .5, .25\n");
  const Outcome o = RunQuillon(profile, "3\nY\nY\n\n1.00001\n\n5\n");
  EXPECT_EQ(o.status, host::kExitOk) << o.errors;
  EXPECT_EQ(o.command_errors, 0);
  const auto runs = ChoiceThreeRuns(o);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(
      runs[0],
      Join({{kFiveValues, "#>RB2"},
            Table({" 1.0000000000      0.0000000000      1.0000000000",
                   "                   0.5000000000", "                   0.2500000000"}),
            {kEnterNew, Show("The fourth and fifth values follow the change of the Y value.")},
            Entries(" 1.0000000000", " 0.0000000000", " 1.0000000000"),
            {Show("The Y value read is 0: the fourth and fifth values cannot follow the new "
                  "Y value and stay as read."),
             Show("Writing the new correction values to the controller."),
             "#>SB2, 1, 1.00001, 1, .5, .25"},
            Closing(false, false)}));
}

TEST(CompensationEndToEnd, AnotherControllerWithTheOptionScalesTheFourthAndFifthWithY) {
  const std::string profile =
      e2e::ProfileFile("other_b68", "other", "[controller]\n%B68,2 = %1\n>RB2 = > 1, 2, 3, 4, 5\n");
  // Model and machine kind first (no QVX controller), then the choice.
  const Outcome o =
      RunQuillon(profile, "M-900\nY\n3\nY\nY\n\n4\n\n5\n", false, [](sim::SimHost& host) {
        EXPECT_EQ(host.controller()->correction_record(), "> 1, 4, 3, 8, 10");
        EXPECT_EQ(host.controller()->correction_factors(), (std::array<double, 3>{1, 4, 3}));
      });
  EXPECT_EQ(o.status, host::kExitOk) << o.errors;
  const auto runs = ChoiceThreeRuns(o);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(
      runs[0],
      Join({{kFiveValues, "#>RB2"},
            Table({" 1.0000000000      2.0000000000      3.0000000000",
                   "                   4.0000000000", "                   5.0000000000"}),
            {kEnterNew, Show("The fourth and fifth values follow the change of the Y value.")},
            Entries(" 1.0000000000", " 2.0000000000", " 3.0000000000"),
            {Show("Writing the new correction values to the controller."), "#>SB2, 1, 4, 3, 8, 10"},
            Closing(true, true)}));
}

TEST(CompensationEndToEnd, UnreadableRecordsAndBadAnswersNeverReachTheController) {
  const std::string profile = e2e::ProfileFile("empty_record", "demo", "[controller]\n>RB2 = >\n");
  // The host takes only "Y" or "N": "maybe" and "yes" are asked again. "abc"
  // and "1,5" are no numbers and are asked again; Y and Z were neither read
  // nor entered: nothing is written. Then "N": the choice ends after the
  // table.
  const Outcome o = RunQuillon(
      profile, "3\nmaybe\nN\nY\nabc\n1,5\n1.00001\n\n\n3\nN\nyes\nN\n5\n", false,
      [](sim::SimHost& host) {
        EXPECT_EQ(host.controller()->correction_record(), ">");
        EXPECT_EQ(host.controller()->correction_factors(), (std::array<double, 3>{1, 1, 1}));
      });
  EXPECT_EQ(o.status, host::kExitOk) << o.errors;
  const auto runs = ChoiceThreeRuns(o);
  ASSERT_EQ(runs.size(), 2u);
  const std::string zeros = " 0.0000000000      0.0000000000      0.0000000000";
  const std::string not_a_number = Show(
      "That is not a number. Type the value with a period as the decimal point, or press "
      "ENTER to keep it.");
  const auto entries = Entries(" 0.0000000000", " 0.0000000000", " 0.0000000000");
  EXPECT_EQ(runs[0], Join({{kFiveValues, "#>RB2"},
                           Table({zeros}),
                           {kEnterNew, entries[0], not_a_number, entries[0], not_a_number,
                            entries[0], entries[1], entries[2],
                            Show("Nothing is written: no value was read from the controller or "
                                 "entered for Y, Z.")}}));
  EXPECT_EQ(runs[1], Join({{kFiveValues, "#>RB2"}, Table({zeros}), {kEnterNew}}));
  for (bool halt : o.error_halt) EXPECT_TRUE(halt);
  EXPECT_NE(o.screen.find("maybe\nPlease answer Y or N"), std::string::npos) << o.screen;
  EXPECT_NE(o.screen.find("yes\nPlease answer Y or N"), std::string::npos) << o.screen;
}

}  // namespace
