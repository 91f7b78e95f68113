// The technician's loop on the simulator: the X axis reads 6 um/m long; the
// operator reads the correction record with menu choice 3, writes the
// corrected X factor, reads the record again, and the machine's X readings
// are then true to the bar.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/results_output.h"
#include "app/session.h"
#include "host/host_link.h"
#include "platform/hive/hive_registry.h"
#include "results/evaluation.h"
#include "session_runner.h"
#include "sim/operator_console.h"
#include "sim/sim_host.h"

namespace {

// A motor-driven QVX machine whose only error is a scale error of X; the bar
// lies along +X, is true and at 20 degrees C.
constexpr char kScaleErrorOnly[] = R"([probe]
noise_um = 0
[axis x]
map = 0:0
periodic_um = 0
scale_um_per_m = 6
[bar]
yaw_mrad = 0
deviations_um = 0
temperature = 20
)";

// The distance from face 0 to face 9 as the machine reads it, each face
// taken by hand (the next two touches of the operator script).
double ReadDistance(sim::Controller& controller) {
  controller.Execute("QU");
  const double x0 = controller.replies().s(2, 0);
  controller.Execute("QU");
  return controller.replies().s(2, 0) - x0;
}

TEST(TechnicianLoop, AWrittenScaleFactorRemovesTheAxisScaleError) {
  const std::string profile = e2e::ProfileFile("scale_error", "demo", kScaleErrorOnly);
  const double certified = 9 * 25.4;
  double corrected = 0, uncorrected = 0;
  const e2e::Outcome o = e2e::RunQuillon(
      profile,
      "3\nN\nY\n0.999994\n\n\n"  // write the X factor 1 / (1 + 6E-6), to 6 decimals
      "3\nN\nN\n"                // read it back
      "5\n"
      "touch face 0\ntouch face 9\ntouch face 0\ntouch face 9\n",
      false, [&](sim::SimHost& host) {
        sim::Controller& controller = *host.controller();
        EXPECT_EQ(controller.correction_factors(), (std::array<double, 3>{0.999994, 1, 1}));
        corrected = ReadDistance(controller);
        controller.Execute("#>SB2, 1, 1, 1");
        uncorrected = ReadDistance(controller);
      });
  EXPECT_EQ(o.status, host::kExitOk) << o.errors;
  EXPECT_EQ(o.command_errors, 0);
  EXPECT_EQ(e2e::Commands(o).end()[-1], "MN");
  ASSERT_EQ(o.report.size(), 10u);
  EXPECT_EQ(o.report[3], " 1.0000000000      1.0000000000      1.0000000000");
  EXPECT_EQ(o.report[8], " 0.9999940000      1.0000000000      1.0000000000");
  // Before: 6 um/m of 228.6 mm is 1.37 um too long. After: under 0.01 um.
  EXPECT_NEAR(uncorrected - certified, certified * 6e-6, 1e-9);
  EXPECT_NEAR(corrected, certified, 1e-5);
}

// The last row of each final table of the report: distance, deviation.
std::vector<std::string> LastRows(const std::vector<std::string>& report) {
  std::vector<std::string> rows;
  for (std::size_t i = 1; i < report.size(); ++i)
    if (report[i].find("Range:") != std::string::npos) rows.push_back(report[i - 2]);
  return rows;
}

// Menu choice 1 on X over 600 mm with the 20-face bar: faces 0 to 20, every
// second face, one run in millimetres, no temperature command.
std::string MeasureX() {
  return "1\n" + std::string(QUILLON_SOURCE_DIR) +
         "/examples/bars/moore20.dat\nLoop\nScale\nN\nX\n600\n1\nY\n0\n20\ntouch face 0\nN\n";
}

TEST(TechnicianLoop, MeasureCorrectAndMeasureAgainThroughTheMenu) {
  const std::string profile = e2e::ProfileFile("scale_loop", "demo", kScaleErrorOnly);
  const std::string measure = MeasureX();
  const e2e::Outcome o =
      e2e::RunQuillon(profile, measure + "3\nN\nY\n0.999994\n\n\n"  // the X factor
                                   + measure + "5\n");
  ASSERT_EQ(o.status, host::kExitOk) << o.errors;
  EXPECT_EQ(o.command_errors, 0);
  const auto rows = LastRows(o.report);
  ASSERT_EQ(rows.size(), 2u);
  // 6 um/m over 508 mm reads 3.0 um long; after the correction, nothing.
  EXPECT_EQ(rows[0], "  508.0          3.0");
  EXPECT_EQ(rows[1], "  508.0          0.0");
}

// The loop with Quillon's suggestion: measure and read the record with menu
// choice 3, which shows the value to type; then, in a new run of the same
// machine, measure, type that value, and measure again.
struct LoopRun {
  std::string console;
  std::vector<double> scale_errors;  // um/m, one per measurement
};

LoopRun RunWithSuggestions(const std::string& profile, const std::string& answers) {
  std::istringstream script(answers);
  std::ostringstream screen, errors, report, console;
  sim::OperatorConsole operator_console(script, "loop.answers", screen, errors);
  const std::string folder =
      ::testing::TempDir() + "quillon_" + std::to_string(::getpid()) + "_loop";
  app::ResultsSettings settings;
  settings.folder = folder;
  settings.history = folder + "/history.db";
  app::CorrectionSuggestions suggestions;
  LoopRun out;
  platform::ManualClock clock;
  app::Session session = e2e::SimulatorSession(profile, report, &clock);
  session.measurement_completed = [&](platform::Platform& platform,
                                      const quillon::LinearityRecord& record,
                                      const results::ResultTexts& texts) {
    app::KeepResults(platform, settings, record, console, texts, &suggestions);
    out.scale_errors.push_back(results::Evaluate(record, std::nullopt).scale_error_um_per_m);
  };
  session.correction_record_read = [&](const std::array<double, 3>& current,
                                       const results::ResultTexts& texts) {
    suggestions.Show(current, console, texts);
  };
  const app::SessionResult result = app::RunSession(std::move(session), operator_console, errors);
  EXPECT_EQ(result.exit_status, 0) << errors.str();
  EXPECT_EQ(result.command_errors, 0);
  out.console = console.str();
  std::filesystem::remove_all(folder);
  return out;
}

TEST(TechnicianLoop, TheSuggestedValueBringsTheScaleErrorBelowATenthOfAMicrometrePerMetre) {
  const std::string profile = e2e::ProfileFile("scale_suggest", "demo", kScaleErrorOnly);
  const std::string measure = MeasureX();
  const LoopRun first = RunWithSuggestions(profile, measure + "3\nN\nN\n5\n");
  ASSERT_EQ(first.scale_errors.size(), 1u);
  EXPECT_NEAR(first.scale_errors[0], 6, 0.05);
  EXPECT_THAT(first.console, ::testing::HasSubstr("suggested X correction factor"));
  const std::string mark = "quillon: suggested X correction value ";
  const auto at = first.console.find(mark);
  ASSERT_NE(at, std::string::npos) << first.console;
  const std::string value = first.console.substr(at + mark.size(), 12);  // "0.99999..."
  EXPECT_NEAR(std::stod(value), 1 / (1 + first.scale_errors[0] * 1e-6), 1e-10);

  const LoopRun loop =
      RunWithSuggestions(profile, measure + "3\nN\nY\n" + value + "\n\n\n" + measure + "5\n");
  ASSERT_EQ(loop.scale_errors.size(), 2u);
  EXPECT_NEAR(loop.scale_errors[0], first.scale_errors[0], 1e-12);
  EXPECT_LT(std::fabs(loop.scale_errors[1]), 0.1) << loop.console;
}

}  // namespace
