// "quillon results": a results file read back and evaluated again, its plot
// and CSV written anew, and damaged files or bad usage refused cleanly.
#include "app/results_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "app/report_command.h"
#include "platform/console/terminal_channel.h"
#include "platform/system_platform.h"
#include "results/results_csv.h"
#include "results/results_json.h"

namespace app {
namespace {

// Four points 50.8 mm apart from 0 to 152.4 mm, each with one deviation of 0.01 um per mm that is
// also its mean; point 4 has 0.01 x 152.4 = 1.524 um, the worst point against an MPE.
quillon::LinearityRecord SmallMeasurement() {
  quillon::LinearityRecord m;
  m.machine_key = "demo";
  m.machine_model = "B-1206";
  m.date_time = "2026-12-13T10:00:00";
  m.axis = "Y";
  m.run_count = 1;
  m.step_pitch_mm = 25.4;
  for (int i = 0; i < 4; ++i)
    m.points.push_back({i + 1, 2 * i, 50.8 * i, {0.01 * 50.8 * i}, 0.01 * 50.8 * i});
  return m;
}

// `written` maps each path the command asked to write to its content.
struct CommandRun {
  int status;
  std::string out, err;
  std::map<std::string, std::string> written;
};

// Runs the command with "FILE" in `args` standing for a file holding
// `file_text`; what it writes is caught instead of written.
CommandRun RunWith(std::vector<std::string> args, const std::string& file_text) {
  // The process id keeps the file apart from other test processes sharing TempDir; it is removed
  // once the command returns.
  const std::string path =
      ::testing::TempDir() + "quillon_" + std::to_string(::getpid()) + "_results.json";
  std::ofstream(path, std::ios::binary) << file_text;
  for (auto& a : args)
    if (a == "FILE") a = path;
  CommandRun run;
  std::ostringstream out, err;
  // The writer stores the content under the path as given and reports success, so no plot or CSV
  // reaches the disk.
  run.status = RunResultsCommand(
      args,
      [&](const std::string& p, const std::string& content, std::string&) {
        run.written[p] = content;
        return true;
      },
      out, err);
  run.out = out.str();
  run.err = err.str();
  std::filesystem::remove(path);
  return run;
}

TEST(ResultsCommandTest, EvaluatesAgainWithAnotherMpeAndWritesPlotAndCsv) {
  const quillon::LinearityRecord m = SmallMeasurement();
  // Evaluated with no MPE, so the stored file carries no verdict of its own.
  const std::string file = results::ResultsJson(m, results::Evaluate(m, std::nullopt));
  CommandRun run = RunWith({"FILE"}, file);
  EXPECT_EQ(run.status, 0) << run.err;
  // 0.01 um per mm is 10 um per m, the slope of the four points.
  EXPECT_NE(run.out.find("scale error:            10.00 um/m"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("no MPE set"), std::string::npos) << run.out;

  // 1.5 um at 152.4 mm against 0.5 + L/1000 = 0.6524 um: a failure.
  run = RunWith({"FILE", "--mpe", "0.5+L/1000", "--svg", "p.svg", "--csv", "p.csv"}, file);
  // 0.5 + 152.4/1000 = 0.6524 um is below 1.524 um at point 4, so point 4 is the worst and fails.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("FAIL: worst point 4"), std::string::npos) << run.out;
  ASSERT_EQ(run.written.count("p.csv"), 1u);
  // The CSV equals ResultsCsv of the measurement alone, whatever MPE was given.
  EXPECT_EQ(run.written["p.csv"], results::ResultsCsv(m));
  // The plot carries the MPE expression as typed.
  EXPECT_NE(run.written["p.svg"].find("0.5+L/1000"), std::string::npos);
}

// Status 1 for a file that cannot be read or understood, 2 for bad usage; every case must name its
// cause on the error stream and write nothing.
TEST(ResultsCommandTest, RefusesDamagedFilesAndBadUsage) {
  const struct {
    std::vector<std::string> args;
    std::string text;
    int status;
    const char* expected;
  } cases[] = {
      {{"FILE"},
       "{\"format\": \"quillon-linearity\", \"version\": 1",
       1,
       "not a JSON results file"},
      {{"FILE"}, "{\"format\": \"something-else\"}", 1, "not a Quillon linearity results file"},
      {{"FILE"}, std::string("\x89PNG\r\n\x1a\n\0\0", 10), 1, "not a JSON results file"},
      {{"/nonexistent/r.json"}, "", 1, "no such file"},
      {{}, "", 2, "usage: quillon results"},
      {{"FILE", "--mpe", "lots"}, "{}", 2, "--mpe"},
      {{"FILE", "--frobnicate"}, "{}", 2, "usage"},
  };
  // The binary case is built with an explicit length of 10 so its two NUL bytes are kept in the
  // file.
  for (const auto& c : cases) {
    const CommandRun run = RunWith(c.args, c.text);
    EXPECT_EQ(run.status, c.status) << c.expected;
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    EXPECT_TRUE(run.written.empty());
  }
}

// The "<", "&" and ">" of header entry B must come out escaped in the HTML; language 1031 gives
// German headings and a decimal comma.
TEST(ReportCommandTest, WritesThePageBesideTheFileInTheLanguageAsked) {
  const std::string path =
      ::testing::TempDir() + "quillon_" + std::to_string(::getpid()) + "_report.json";
  quillon::LinearityRecord m = SmallMeasurement();
  m.header_entry_b = "Kunde <A&B>";
  std::ofstream(path, std::ios::binary)
      << results::ResultsJson(m, results::Evaluate(m, std::nullopt));
  platform::TerminalChannel channel(std::cin, std::cout);
  platform::SystemOptions options;
  options.app_folder = QUILLON_BIN_DIR;  // the string tables
  options.dialogs = platform::DialogStyle::kConsole;
  // Console dialogs keep the command from opening any window.
  const auto system = platform::MakeSystemPlatform(channel, options);
  std::map<std::string, std::string> written;
  const FileWriter write = [&](const std::string& p, const std::string& content, std::string&) {
    written[p] = content;
    return true;
  };
  std::ostringstream out, err;
  EXPECT_EQ(RunReportCommand({path, "--language", "1031"}, *system, write, out, err), 0)
      << err.str();
  // Without -o the page goes beside the input: the five characters ".json" are replaced by
  // ".html".
  const std::string html = path.substr(0, path.size() - 5) + ".html";
  ASSERT_EQ(written.count(html), 1u) << out.str();
  EXPECT_NE(written[html].find("Kalibrierbericht"), std::string::npos);
  EXPECT_NE(written[html].find("Kunde &lt;A&amp;B&gt;"), std::string::npos);
  EXPECT_NE(written[html].find("<td>50,8000</td>"), std::string::npos);

  // Cleared so that the check of r.html sees only the second run's writes.
  written.clear();
  EXPECT_EQ(
      RunReportCommand({path, "-o", "r.html", "--language", "1033"}, *system, write, out, err), 0)
      << err.str();
  EXPECT_NE(written["r.html"].find("Calibration report"), std::string::npos);
  // `out` and `err` keep the text of the earlier calls, so these checks search all of it.
  EXPECT_EQ(RunReportCommand({}, *system, write, out, err), 2);
  EXPECT_NE(err.str().find("usage: quillon report"), std::string::npos);
  EXPECT_EQ(RunReportCommand({"/nonexistent/r.json"}, *system, write, out, err), 1);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace app
