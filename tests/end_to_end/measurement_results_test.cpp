// What a measurement leaves beyond the host's report: the record handed on
// after the final report carries every point of the report with its face
// and certified distance, and its results files read back to the same
// numbers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/results_output.h"
#include "app/session.h"
#include "example_script.h"
#include "results/results_json.h"
#include "sim/operator_console.h"
#include "simulator_session.h"

namespace {

// The rows of the report's final table: distance, each run, the mean.
std::vector<std::vector<double>> FinalTable(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::size_t at = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("-----", 0) == 0) at = i + 3;  // the dashes, the run text, a blank
  std::vector<std::vector<double>> rows;
  for (; at < lines.size() && !lines[at].empty(); ++at) {
    std::istringstream row(lines[at]);
    std::vector<double> values;
    for (double v; row >> v;) values.push_back(v);
    rows.push_back(values);
  }
  return rows;
}

// The demo's measurement (examples/measure.answers) in `language`, its
// results judged against 2.5+L/300 and kept in a folder of the test's own.
struct DemoMeasurement {
  explicit DemoMeasurement(std::int32_t language) {
    std::istringstream script(e2e::ExampleScript("measure.answers"));
    sim::OperatorConsole operator_console(script, "measure.answers", screen, errors);
    std::filesystem::remove_all(folder);
    app::ResultsSettings settings;
    settings.folder = folder;
    settings.history = folder + "/history.db";
    std::string error;
    settings.mpe = results::ParseMpe("2.5+L/300", error);
    platform::ManualClock clock;  // the machine's motions take no real time
    app::Session session = e2e::SimulatorSession("demo", report, &clock);
    session.language = language;
    session.measurement_completed = [&](platform::Platform& platform,
                                        const quillon::LinearityRecord& record,
                                        const results::ResultTexts& texts) {
      records.push_back(record);
      app::KeepResults(platform, settings, record, console, texts);
    };
    exit_status = app::RunSession(std::move(session), operator_console, errors).exit_status;
  }
  ~DemoMeasurement() { std::filesystem::remove_all(folder); }

  // The file of the folder with `extension`; "" when there is not exactly one.
  std::string File(const std::string& extension) const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == extension) found.push_back(entry.path());
    if (found.size() != 1) return "";
    std::stringstream text;
    text << std::ifstream(found[0]).rdbuf();  // closed before the folder is removed
    return text.str();
  }

  const std::string folder =
      ::testing::TempDir() + "quillon_" + std::to_string(::getpid()) + "_results";
  std::ostringstream screen, errors, report, console;
  std::vector<quillon::LinearityRecord> records;
  int exit_status = -1;
};

TEST(MeasurementResultsTest, TheRecordCarriesTheReportsPointsAndItsFilesReadBack) {
  const DemoMeasurement run(1033);
  ASSERT_EQ(run.exit_status, 0) << run.errors.str();
  const auto& records = run.records;
  const auto& report = run.report;
  const auto& console = run.console;
  ASSERT_EQ(records.size(), 1u);
  const quillon::LinearityRecord& r = records[0];

  // Two bar positions of faces 0 to 18, every third face; the second
  // position does not record its start face again.
  const std::vector<int> faces = {0, 3, 6, 9, 12, 15, 18, 3, 6, 9, 12, 15, 18};
  ASSERT_EQ(r.points.size(), faces.size());
  const auto table = FinalTable(report.str());
  ASSERT_EQ(table.size(), faces.size()) << report.str();
  EXPECT_EQ(r.axis, "X");
  EXPECT_EQ(r.machine_model, "B-1206");
  EXPECT_EQ(r.run_count, 2);
  EXPECT_EQ(r.passes.size(), 2u);
  for (std::size_t p = 0; p < faces.size(); ++p) {
    SCOPED_TRACE(p + 1);
    EXPECT_EQ(r.points[p].face, faces[p]);
    // The certified distance lies within a few micrometres of the nominal.
    EXPECT_NEAR(r.points[p].nominal_mm, table[p][0], 0.05);
    ASSERT_EQ(r.points[p].deviations_um.size(), 2u);
    EXPECT_NEAR(r.points[p].deviations_um[0], table[p][1], 0.05 + 1e-9);
    EXPECT_NEAR(r.points[p].deviations_um[1], table[p][2], 0.05 + 1e-9);
    EXPECT_NEAR(r.points[p].mean_um, table[p][3], 0.05 + 1e-9);
  }

  // One console line for the files, one for the history.
  const std::string said = console.str();
  EXPECT_NE(said.find("quillon: X axis FAIL: worst point"), std::string::npos) << said;
  EXPECT_NE(said.find(QUILLON_HISTORY_SAYS), std::string::npos) << said;
  std::string error;
  const auto read = results::ParseResultsJson(run.File(".json"), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->measurement.points.back().mean_um, r.points.back().mean_um);
}

TEST(MeasurementResultsTest, InGermanTheResultsLineAndThePlotAreGerman) {
  const DemoMeasurement run(1031);
  ASSERT_EQ(run.exit_status, 0) << run.errors.str();
  const std::string said = run.console.str();
  EXPECT_NE(said.find("quillon: X-Achse NICHT BESTANDEN: schlechtester Punkt"), std::string::npos)
      << said;
  // The decision rule and the means' verdict too: no English in the line.
  EXPECT_NE(said.find("(einfache Akzeptanz, jeder Wert beurteilt; die Mittelwerte NICHT BESTANDEN"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("acceptance"), std::string::npos) << said;
  // The lines after it: the uncertainty, the suggested correction and the
  // history (ASCII words only: Windows hands the tables' texts over in its
  // code page).
  for (const char* words : {"quillon: U (k=2) ", " bei 0.0 mm bis ",
                            "; Vorgabewerte: ", "quillon: vorgeschlagener X-Korrekturfaktor 0.9999",
                            "Historie: Messung 1 aufgezeichnet in "})
    EXPECT_NE(said.find(words), std::string::npos) << words << "\n" << said;
  for (const char* english : {" um at ", "suggested", "History:"})
    EXPECT_EQ(said.find(english), std::string::npos) << english << "\n" << said;
  const std::string plot = run.File(".svg");
  for (const char* word : {"Nennabstand (mm)", "Lauf 1", "Mittelwert", "Ausgleichsgerade"})
    EXPECT_NE(plot.find(word), std::string::npos) << word;
  EXPECT_EQ(plot.find("Run 1"), std::string::npos);
  // The file's own values stay as they are in every language.
  EXPECT_NE(run.File(".json").find("\"verdict\": \"FAIL\""), std::string::npos);
}

}  // namespace
