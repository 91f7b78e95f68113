// Operator mistakes on the simulator: a touch on the wrong face, a bar not
// moved between its two positions. Quillon's console says so after the run,
// before the next one; the measurement is marked invalid in its
// results file and kept out of the history's trend. A measurement without
// mistakes stays valid.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/results_output.h"
#include "app/session.h"
#include "example_script.h"
#include "history/store.h"
#include "results/results_json.h"
#include "sim/operator_console.h"
#include "simulator_session.h"

namespace {

struct Mistake {
  std::string console;  // Quillon's own console
  int flagged_run = 0;  // the first run the console called invalid
  bool flagged_before_end = false;
  bool suggested = false;  // a correction value for menu choice 3
  std::optional<results::ReadResults> read;
  bool history = false;
  std::vector<history::Summary> listed, trend;
};

Mistake Measure(const std::string& script_name) {
  std::istringstream script(e2e::ExampleScript(script_name));
  std::ostringstream screen, errors, report, console;
  sim::OperatorConsole operator_console(script, script_name, screen, errors);
  const std::string folder =
      ::testing::TempDir() + "quillon_" + std::to_string(::getpid()) + "_invalid_" + script_name;
  std::filesystem::remove_all(folder);
  app::ResultsSettings settings;
  settings.folder = folder;
  settings.history = folder + "/history.db";

  Mistake out;
  bool completed = false;
  platform::ManualClock clock;
  app::Session session = e2e::SimulatorSession("demo", report, &clock);
  session.run_completed = [&](const quillon::LinearityRecord& so_far, std::int32_t run,
                              const results::ResultTexts& texts) {
    const auto before = console.str().size();
    app::CheckRunAtOnce(settings, so_far, run, console, texts);
    if (console.str().size() > before && out.flagged_run == 0) {
      out.flagged_run = run;
      out.flagged_before_end = !completed && run < so_far.run_count;
    }
  };
  session.measurement_completed = [&](platform::Platform& platform,
                                      const quillon::LinearityRecord& record,
                                      const results::ResultTexts& texts) {
    completed = true;
    app::CorrectionSuggestions suggestions;
    app::KeepResults(platform, settings, record, console, texts, &suggestions);
    std::ostringstream shown;
    suggestions.Show({1, 1, 1}, shown);
    out.suggested = !shown.str().empty();
  };
  const app::SessionResult result = app::RunSession(std::move(session), operator_console, errors);
  EXPECT_EQ(result.exit_status, 0) << errors.str();
  out.console = console.str();
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".json") {
      std::stringstream text;
      text << std::ifstream(entry.path()).rdbuf();
      std::string error;
      out.read = results::ParseResultsJson(text.str(), error);
      EXPECT_TRUE(out.read) << error;
    }
  try {
    auto store = history::OpenStore(settings.history);
    out.listed = store->List({});
    out.trend = store->Trend("demo", "X");
    out.history = true;
  } catch (const history::HistoryError&) {
    // A build without the history (Windows) keeps the results files only.
  }
  std::filesystem::remove_all(folder);
  return out;
}

TEST(InvalidMeasurementTest, AnOperatorMistakeIsCaughtAfterTheRun) {
  struct Case {
    const char* script;
    const char* reason;
  };
  const Case cases[] = {
      {"wrong-face.answers", "beyond the plausible"},
      {"bar-not-moved.answers",
       "run 1, pass 2: the bar was not moved as asked: its start face 0 stands at 0.000 mm, not "
       "where the last face of pass 1 stood (457.204 mm, within 12.700 mm)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const Mistake m = Measure(c.script);
    EXPECT_EQ(m.flagged_run, 1) << m.console;
    EXPECT_TRUE(m.flagged_before_end) << "said only after the last run";
    EXPECT_THAT(m.console, ::testing::HasSubstr(std::string("quillon: INVALID run 1")));
    // A spoilt run is a few lines on the console, not one per point.
    std::size_t said = 0;
    for (auto at = m.console.find("quillon: INVALID run 1,"); at != std::string::npos;
         at = m.console.find("quillon: INVALID run 1,", at + 1))
      ++said;
    EXPECT_LE(said, 3u) << m.console;
    EXPECT_THAT(m.console, ::testing::HasSubstr(c.reason));
    EXPECT_THAT(m.console, ::testing::HasSubstr("this measurement is INVALID"));
    // Its scale error is no correction to type into the controller.
    EXPECT_THAT(m.console, ::testing::HasSubstr("no correction suggested"));
    EXPECT_THAT(m.console, ::testing::Not(::testing::HasSubstr("correction factor")));
    EXPECT_FALSE(m.suggested) << "menu choice 3 would offer the invalid measurement's factor";
    ASSERT_TRUE(m.read);
    const auto e = results::Evaluate(m.read->measurement, m.read->Options());
    EXPECT_FALSE(e.valid());
    EXPECT_THAT(e.invalid_reasons.front(), ::testing::HasSubstr(c.reason));
    if (!m.history) continue;
    ASSERT_EQ(m.listed.size(), 1u);
    EXPECT_THAT(m.listed[0].excluded, ::testing::HasSubstr(c.reason));
    EXPECT_TRUE(m.trend.empty());
  }
}

TEST(InvalidMeasurementTest, TheDemoMeasurementIsValid) {
  const Mistake m = Measure("measure.answers");
  EXPECT_EQ(m.flagged_run, 0) << m.console;
  EXPECT_THAT(m.console, ::testing::Not(::testing::HasSubstr("INVALID")));
  EXPECT_TRUE(m.suggested);
  ASSERT_TRUE(m.read);
  if (m.history) {
    EXPECT_EQ(m.trend.size(), 1u);
  }
}

}  // namespace
