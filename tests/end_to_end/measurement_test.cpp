// Menu choice 1 end to end on the simulated machine: Quillon identifies the
// machine, the operator script answers every question and takes every point
// by hand, and the report's deviations must equal the error injected into
// the machine (the axis error along the bar plus the bar's own face errors,
// relative to the run's first face) to 0.1 micrometre, for every way the
// bar can lie on a vertical or a horizontal, motor-driven or manual machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "example_script.h"
#include "measurement_cases.h"

namespace {

using namespace measurement_cases;

// The measurement of case `l`, `o` on its simulated machine.
Outcome RunCase(const Lie& l, const Options& o) {
  const std::string profile_path = Temp("measure.profile"), bar_path = Temp("measure.dat");
  { std::ofstream(profile_path) << ProfileFor(l, o); }
  std::string text, error;
  EXPECT_TRUE(quillon::StepBarDataText(DataFor(l), text, error)) << error;
  std::ofstream(bar_path, std::ios::binary) << text;
  return RunOn(profile_path, ScriptFor(l, o, bar_path));
}

void Measure(const Lie& l, const Options& o) {
  SCOPED_TRACE(std::string(l.what) + (o.dcc ? ", motor-driven" : ", manual"));
  const sim::MachineProfile profile = sim::ParseProfile(ProfileFor(l, o), "measure");
  const Outcome out = RunCase(l, o);
  ASSERT_EQ(out.status, host::kExitOk) << out.errors << out.screen;
  EXPECT_EQ(out.command_errors, 0) << out.screen;
  EXPECT_EQ(out.invalid_reasons, std::vector<std::string>{});
  const auto table = Table(out.report);
  // The points: every measured face of the first position, then those of
  // the second after its start face (which is the first's last face).
  std::vector<std::pair<int, int>> points;
  for (int face = 0; face <= EndFace(o); face += Increment(o)) points.emplace_back(1, face);
  if (o.moved)
    for (int face = Increment(o); face <= EndFace(o); face += Increment(o))
      points.emplace_back(2, face);
  ASSERT_EQ(table.size(), points.size()) << out.screen;
  const double per_um = o.metric ? 1 : 39.370078740157485;
  const double rounding = o.metric ? 0.05 : 0.5 / per_um;
  for (std::size_t p = 0; p < table.size(); ++p) {
    const double expected = ExpectedUm(l, o, profile, points[p].first, points[p].second);
    ASSERT_EQ(table[p].size(), o.runs > 1 ? static_cast<std::size_t>(o.runs + 1) : 1u);
    for (double shown : table[p]) {
      EXPECT_NEAR(shown / per_um, expected, 0.1 + rounding) << "point " << p + 1;
    }
  }
}

void MeasureAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) Measure(*c.lie, c.options);
}

TEST(MeasurementTest, EveryBarOrientationOnAMotorDrivenMachineReportsTheInjectedError) {
  MeasureAll(EveryOrientation(true));
}

TEST(MeasurementTest, EveryBarOrientationOnAManualMachineReportsTheInjectedError) {
  MeasureAll(EveryOrientation(false));
}

TEST(MeasurementTest, ThreeRunsInInchesReportTheSameErrorInEveryRun) {
  MeasureAll(ThreeRunsInInches());
}

TEST(MeasurementTest, ABarMovedAlongAnAxisLongerThanItselfContinuesTheRun) {
  MeasureAll(MovedBar());
}

// Left where it was, the bar's second position measures the first section
// again with deviations that look normal; its start face, touched before
// the alignment, stands a whole move (18 faces) from where the last face
// stood. Every run's continuation pass says so.
TEST(MeasurementTest, ABarNotMovedBetweenPositionsMakesTheMeasurementInvalid) {
  for (const Case& c : NotMovedBar(true)) {
    SCOPED_TRACE(std::string(c.lie->what) + (c.options.dcc ? ", motor-driven" : ", manual"));
    const Outcome out = RunCase(*c.lie, c.options);
    ASSERT_EQ(out.status, host::kExitOk) << out.errors << out.screen;
    EXPECT_EQ(out.command_errors, 0) << out.screen;
    ASSERT_EQ(out.invalid_reasons.size(), static_cast<std::size_t>(c.options.runs));
    for (int run = 1; run <= c.options.runs; ++run) {
      const std::string& reason = out.invalid_reasons[static_cast<std::size_t>(run - 1)];
      EXPECT_THAT(reason, ::testing::StartsWith("run " + std::to_string(run) +
                                                ", pass 2: the bar was not moved as asked: "
                                                "its start face 0 stands at "));
      // 18 faces of 25.4 or 25 mm away, either way along the axis.
      const double pitch = c.lie->moore ? 25.4 : 25;
      const std::string stood = "not where the last face of pass 1 stood (";
      const auto at = reason.find(stood);
      ASSERT_NE(at, std::string::npos) << reason;
      EXPECT_NEAR(std::fabs(std::stod(reason.substr(at + stood.size()))), 18 * pitch, 0.01);
      EXPECT_THAT(reason, ::testing::EndsWith(c.lie->moore ? " mm, within 12.700 mm)"
                                                           : " mm, within 12.500 mm)"));
    }
  }
}

TEST(MeasurementTest, ABarAtAnotherTemperatureIsCorrectedByTheTemperatureCommand) {
  MeasureAll(WarmBar());
}

}  // namespace

namespace {

TEST(MeasurementTest, BadAnswersAreAskedAgainOrRefusedWithAMessage) {
  const Lie& l = kLies[0];
  const std::string profile_path = Temp("bad.profile"), bar_path = Temp("bad.dat");
  { std::ofstream(profile_path) << ProfileFor(l, {}); }
  {
    std::string text, error;
    ASSERT_TRUE(quillon::StepBarDataText(DataFor(l), text, error)) << error;
    std::ofstream(bar_path, std::ios::binary) << text;
  }
  const std::string missing = Temp("no-such-bar.dat");
  const std::string script =
      "1\n\n"  // the file selection cancelled
      "1\n" +
      missing +
      "\n"  // a file that does not exist
      "1\n" +
      bar_path +
      "\n"
      "\n\n"                 // empty header entries
      "maybe\nN\n"           // the host takes only Y or N: no temperature
      "Q\n\nXX\nx\n"         // the axis
      "abc\n5\n-600\n600\n"  // the axis length
      "0\n4\ntwo\n1\n"       // the runs
      "\nN\n"                // inches
      "99\n-3\n20\n0\n"      // start face 0 to 19
      "0\n21\n20\n"          // end face 1 to 20
      "touch face 0\n"
      "n\nN\n"  // the host asks again for a capital N; the run ends
      "5\n";
  const Outcome out = RunOn(profile_path, script);
  ASSERT_EQ(out.status, host::kExitOk) << out.errors << out.screen;
  EXPECT_EQ(out.command_errors, 0) << out.screen;
  EXPECT_NE(out.screen.find("Step bar data file " + missing + ": cannot be opened"),
            std::string::npos)
      << out.screen;
  const auto table = Table(out.report);
  ASSERT_EQ(table.size(), 11u) << out.screen;
  EXPECT_NEAR(table[10][0] / 39.370078740157485,
              ExpectedUm(l, {}, sim::ParseProfile(ProfileFor(l, {}), "bad"), 1, 20),
              0.1 + 0.5 / 39.37);
}

}  // namespace

namespace {

TEST(MeasurementTest, TheExampleScriptMeasuresTheDemoMachine) {
  const Outcome out = RunOn("demo", e2e::ExampleScript("measure.answers"));
  ASSERT_EQ(out.status, host::kExitOk) << out.errors << out.screen;
  EXPECT_EQ(out.command_errors, 0) << out.screen;
  EXPECT_EQ(Table(out.report).size(), 13u) << out.screen;  // two bar positions
}

}  // namespace
