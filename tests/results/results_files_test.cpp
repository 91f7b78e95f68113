// The results files: JSON and CSV read back to the same numbers, damaged or
// foreign files are refused with a message, names never collide, and the
// plot renders to a picture that is not empty.
#include "results/results_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "png_ink.h"
#include "results/results_csv.h"
#include "results/results_json.h"
#include "results/svg_plot.h"

namespace results {
namespace {

// Binary mode keeps the CSV's \r\n line ends, so files compare byte for byte with the strings that
// produced them.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The process ID keeps parallel test processes apart; leftovers from an earlier run are removed,
// and the folder is left for the caller or the writer to create.
std::string TempFolder(const std::string& name) {
  const std::string path =
      ::testing::TempDir() + "quillon_" + std::to_string(::getpid()) + "_" + name;
  std::filesystem::remove_all(path);
  return path;
}

// A record built to test escaping and round trips: the model and data file name hold characters
// special to XML, CSV and JSON, the second header entry holds non-ASCII UTF-8 bytes, and the
// numbers have no short decimal form.
LinearityRecord TwoRuns() {
  LinearityRecord m;
  m.quillon_version = "6.50";
  m.machine_key = "demo";
  m.machine_model = "B-1206 <QVX> & co";
  m.date_time = "2026-12-13T14:05:09";
  m.axis = "X";
  m.axis_length_mm = 1000;
  m.bar_maker = "MOORE";
  m.data_file = "/data/bars/moore, 20 \"faces\".dat";
  m.certified_positions_mm = {0, 25.40012, 50.79998};
  m.header_entry_a = "Lab 3";
  m.header_entry_b = "J. M\xc3\xbcller";
  m.temperature_command = "IT 11.7,20.5";
  m.metric_units = true;
  m.step_increment = 2;
  m.step_pitch_mm = 25.4;
  m.run_count = 2;
  m.passes = {{0, 18}, {0, 18}};
  for (int i = 0; i < 19; ++i) {
    LinearityPoint p;
    p.number = i + 1;
    // Faces run 0, 2, ..., 18 for points 1 to 10, then start again at 0 from point 11.
    p.face = (2 * i) % 20;
    // The extra 0.1/3 mm, like the 1/7 below, has no finite decimal form, so the exact comparisons
    // after reading back hold only if every double is written in full.
    p.nominal_mm = 50.8 * i + 0.1 / 3;
    p.deviations_um = {0.004 * p.nominal_mm + 0.1 * (i % 3), 0.004 * p.nominal_mm - 1.0 / 7};
    p.mean_um = (p.deviations_um[0] + p.deviations_um[1]) / 2;
    m.points.push_back(p);
  }
  return m;
}

TEST(ResultsFilesTest, JsonAndCsvReadBackToTheSameNumbers) {
  const LinearityRecord m = TwoRuns();
  std::string error;
  const auto mpe = ParseMpe("2.5+L/300", error);
  const Evaluation e = Evaluate(m, mpe);
  const auto read = ParseResultsJson(ResultsJson(m, e), error);
  ASSERT_TRUE(read) << error;
  const LinearityRecord& r = read->measurement;
  EXPECT_EQ(r.machine_model, m.machine_model);
  EXPECT_EQ(r.data_file, m.data_file);
  EXPECT_EQ(r.header_entry_b, m.header_entry_b);
  EXPECT_EQ(r.certified_positions_mm, m.certified_positions_mm);
  EXPECT_EQ(r.passes.size(), 2u);
  ASSERT_EQ(r.points.size(), m.points.size());
  for (std::size_t i = 0; i < m.points.size(); ++i) {
    EXPECT_EQ(r.points[i].nominal_mm, m.points[i].nominal_mm);
    EXPECT_EQ(r.points[i].deviations_um, m.points[i].deviations_um);
    EXPECT_EQ(r.points[i].mean_um, m.points[i].mean_um);
  }
  ASSERT_TRUE(read->mpe);
  EXPECT_EQ(read->mpe->Text(), "2.5+L/300");
  // Evaluating the read-back record must give a bit-identical scale error and the same worst
  // point, since its inputs are the same doubles.
  const Evaluation again = Evaluate(r, read->mpe);
  EXPECT_EQ(again.scale_error_um_per_m, e.scale_error_um_per_m);
  EXPECT_EQ(again.worst_point, e.worst_point);

  // The CSV: a header row, then one row a point whose numbers read back.
  std::istringstream csv(ResultsCsv(m));
  std::string line;
  std::getline(csv, line);
  // The trailing \r is left by getline, which splits at \n: rows end in CRLF.
  EXPECT_EQ(line, "point,face,nominal_mm,run_1_um,run_2_um,mean_um\r");
  for (const LinearityPoint& p : m.points) {
    ASSERT_TRUE(std::getline(csv, line));
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    std::vector<std::string> fields;
    std::stringstream row(line);
    for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
    ASSERT_EQ(fields.size(), 6u) << line;
    EXPECT_EQ(std::stoi(fields[0]), p.number);
    // Distances to 0.0001 mm; deviations one digit finer than the report's 0.1 um.
    EXPECT_NEAR(std::strtod(fields[2].c_str(), nullptr), p.nominal_mm, 0.00005);
    // Size minus the index of '.' counts the point and the digits after it: 914.4333 for point 19
    // gives 8 - 3 = 5, so four decimals.
    EXPECT_EQ(fields[2].size() - fields[2].find('.'), 5u) << fields[2];
    EXPECT_NEAR(std::strtod(fields[3].c_str(), nullptr), p.deviations_um[0], 0.005);
    // Two decimals for deviations, as in 3.66 for point 19's run 1: 4 - 1 = 3.
    EXPECT_EQ(fields[3].size() - fields[3].find('.'), 3u) << fields[3];
    EXPECT_NEAR(std::strtod(fields[5].c_str(), nullptr), p.mean_um, 0.005);
  }
}

TEST(ResultsFilesTest, ACsvForAGermanSpreadsheetHasSemicolonsAndDecimalCommas) {
  LinearityRecord m = TwoRuns();
  m.points.resize(2);
  m.points[1].nominal_mm = 50.80004;
  m.points[1].deviations_um = {1.23456, -0.005};
  m.points[1].mean_um = 0.61478;
  // With ',' as the decimal mark the field separator becomes ';'. Point 1's run 2 is 0.004*0.0333
  // - 1/7, about -0.1427, so -0,14, and its mean -0,07; point 2's mean of 0.61478 rounds to 0,61.
  EXPECT_EQ(ResultsCsv(m, ','),
            "point;face;nominal_mm;run_1_um;run_2_um;mean_um\r\n"
            "1;0;0,0333;0,00;-0,14;-0,07\r\n"
            "2;2;50,8000;1,23;-0,01;0,61\r\n");
  // A report in inches shows whole micro-inches (0.0254 um): one digit more.
  m.metric_units = false;
  // rfind finds point 2's row, the last one; without metric units the deviations keep three
  // decimals, so 1.23456 gives 1.235 and 0.61478 gives 0.615, while the nominal keeps four.
  EXPECT_EQ(ResultsCsv(m).substr(ResultsCsv(m).rfind("2,2,")),
            "2,2,50.8000,1.235,-0.005,0.615\r\n");
}

TEST(ResultsFilesTest, ADamagedOrForeignFileIsRefusedWithAMessage) {
  // Every case but the first four edits one piece of this good file, so each message is reached
  // with the rest of the file intact.
  const std::string good = ResultsJson(TwoRuns(), Evaluate(TwoRuns(), std::nullopt));
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.find(from);
    // Reports a pattern the writer no longer produces.
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  const struct {
    std::string text;
    const char* expected;
  } cases[] = {
      {"", "not a JSON results file"},
      {good.substr(0, good.size() / 2), "not a JSON results file"},
      {"[1,2]", "not a JSON results file"},
      {"{\"format\":\"other\"}", "not a Quillon linearity results file"},
      {replaced("\"version\": 3", "\"version\": 4"), "version 4 is not supported"},
      {replaced("\"decision_rule\": \"simple\"", "\"decision_rule\": \"lenient\""),
       "decision rule must be simple or guarded"},
      {replaced("\"axis\": \"X\"", "\"axis\": \"W\""), "axis must be X, Y or Z"},
      {replaced("\"run_count\": 2", "\"run_count\": 3"), "one deviation per run"},
      {replaced("\"run_count\": 2", "\"run_count\": 7"), "\"run_count\" must be a whole number"},
      {replaced("\"units\": \"mm\"", "\"units\": 5"), "\"units\" is missing or not a text"},
      {replaced("\"step_pitch_mm\": 25.4", "\"step_pitch_mm\": \"x\""), "\"step_pitch_mm\""},
  };
  for (const auto& c : cases) {
    std::string error;
    // Each case must fail and must leave its message in error, where it is matched as a substring.
    EXPECT_FALSE(ParseResultsJson(c.text, error)) << c.expected;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST(ResultsFilesTest, TheRuleAndTheInputsReadBack) {
  LinearityRecord m = TwoRuns();
  std::string error;
  EvaluationOptions options;
  options.mpe = ParseMpe("2.5+L/300", error);
  options.rule = DecisionRule::kGuarded;
  // Set takes an input's name and a text, here a formula in L like the MPE; it returns false and
  // leaves a message in error.
  ASSERT_TRUE(options.uncertainty.Set("bar_uncertainty", "0.2+L/2000", error)) << error;
  ASSERT_TRUE(options.uncertainty.Set("misalignment", "0.25", error)) << error;
  options.plausibility_limit_um = 80;
  const Evaluation e = Evaluate(m, options);
  const auto read = ParseResultsJson(ResultsJson(m, e), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->rule, DecisionRule::kGuarded);
  EXPECT_EQ(read->uncertainty.Get("bar_uncertainty"), "0.2+L/2000");
  EXPECT_EQ(read->uncertainty.misalignment, 0.25);
  EXPECT_EQ(read->uncertainty.defaults, e.uncertainty.defaults);
  EXPECT_EQ(read->plausibility_limit_um, 80);
  // Options() rebuilds the evaluation options from the file, so the same uncertainty per point and
  // the same verdict must follow.
  const Evaluation again = Evaluate(read->measurement, read->Options());
  EXPECT_EQ(again.uncertainty_um, e.uncertainty_um);
  EXPECT_EQ(again.pass, e.pass);
}

// A file of version 1 (the means judged, no uncertainty) still reads, and
// is evaluated again with every value judged and the default inputs.
TEST(ResultsFilesTest, AVersionOneFileStillReads) {
  // A version 1 file written by hand: it has no decision rule, no uncertainty inputs and no
  // plausibility limit, and its evaluation holds only the MPE and the old verdict.
  const std::string v1 = R"({"format": "quillon-linearity", "version": 1,
    "quillon_version": "6.50", "machine": {"key": "demo", "model": "B-1206"},
    "date_time": "2026-01-02T03:04:05", "axis": "X", "axis_length_mm": 1000,
    "bar": {"maker": "MOORE", "data_file": "/bars/m.dat", "certified_positions_mm": [0, 25.4]},
    "header_entry_a": "a", "header_entry_b": "b", "temperature_command": "",
    "units": "mm", "step_increment": 1, "step_pitch_mm": 25.4, "run_count": 2,
    "passes": [{"start_face": 0, "span": 1}],
    "points": [{"number": 1, "face": 0, "nominal_mm": 0, "deviations_um": [0, 0], "mean_um": 0},
               {"number": 2, "face": 1, "nominal_mm": 25.4, "deviations_um": [3.0, 1.0],
                "mean_um": 2.0}],
    "evaluation": {"mpe": "2.5+L/300", "verdict": "PASS", "worst_point": 2,
                   "worst_share_of_mpe": 0.7}})";
  std::string error;
  const auto read = ParseResultsJson(v1, error);
  ASSERT_TRUE(read) << error;
  // A file without a rule is judged by the simple rule, with the six default uncertainty inputs.
  EXPECT_EQ(read->rule, DecisionRule::kSimple);
  EXPECT_EQ(read->uncertainty.defaults.size(), 6u);
  // The limit at 25.4 mm is 2.58 um: the mean passes, run 1's 3 um does not.
  const Evaluation e = Evaluate(read->measurement, read->Options());
  EXPECT_TRUE(e.mean_pass);
  EXPECT_FALSE(e.pass);
  // Run 1 is the worst because its 3.0 um at point 2 exceeds the limit, while run 2's 1.0 um does
  // not.
  EXPECT_EQ(e.worst_run, 1);
}

TEST(ResultsFilesTest, ThreeFilesUnderFreshNamesAndAPlotThatRenders) {
  platform::FakePlatform platform;
  const std::string folder = TempFolder("results");
  const LinearityRecord m = TwoRuns();
  std::string error;
  const Evaluation e = Evaluate(m, ParseMpe("2.5+L/300", error));
  WrittenFiles first, second;
  ASSERT_TRUE(WriteResultsFiles(platform, folder, m, e, {}, first, error)) << error;
  // The name is the date, time, axis and model: the time's colons become '-', the 'T' becomes '_',
  // and the model's spaces, '<', '>' and '&' each become '_', while '-' stays.
  EXPECT_EQ(std::filesystem::path(first.json).filename(),
            "2026-12-13_14-05-09_X_B-1206__QVX____co.json");
  // The same record gives the same name, so the second write must take a fresh stem, with -2
  // before each extension.
  ASSERT_TRUE(WriteResultsFiles(platform, folder, m, e, {}, second, error)) << error;
  EXPECT_NE(second.json, first.json);
  EXPECT_NE(second.svg.find("-2.svg"), std::string::npos) << second.svg;
  EXPECT_EQ(ReadText(first.csv), ResultsCsv(m));

  const std::string svg = ReadText(first.svg);
  EXPECT_NE(svg.find("B-1206 &lt;QVX&gt; &amp; co"), std::string::npos);
  EXPECT_NE(svg.find("PASS"), std::string::npos);
  // Rendering needs rsvg-convert; without it the test stops here and skips the blocked-folder
  // check below.
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "rsvg-convert is not installed";
  const std::string png = folder + "/plot.png";
  // -b white gives the picture a white background: NonWhitePixels ignores alpha, so transparent
  // pixels would otherwise count as ink whenever their colour bytes are dark.
  ASSERT_EQ(std::system(("rsvg-convert -b white -o '" + png + "' '" + first.svg + "'").c_str()), 0);
  const int inked = NonWhitePixels(ReadText(png));
  EXPECT_GT(inked, 5000) << "the rendered plot is (nearly) empty";

  // A folder that cannot be made is one clear line.
  const std::string blocked = folder + "/file";
  std::ofstream(blocked) << "x";
  WrittenFiles none;
  EXPECT_FALSE(WriteResultsFiles(platform, blocked + "/sub", m, e, {}, none, error));
  EXPECT_NE(error.find("cannot be made"), std::string::npos) << error;
  std::filesystem::remove_all(folder);
}

// Quillons finishing the same axis of the same machine model in the same
// second: every measurement keeps its own three files, under one stem.
TEST(ResultsFilesTest, WritersInTheSameSecondNeverShareOrOverwriteFiles) {
  const std::string folder = TempFolder("concurrent");
  // Six writers at once over four rounds make 24 measurements. Each has its own name in the first
  // header entry and its run 1 shifted by its index, so any mixed-up files differ.
  constexpr int kWriters = 6, kRounds = 4;
  std::string error;
  const auto mpe = ParseMpe("2.5+L/300", error);
  std::vector<LinearityRecord> measurements;
  for (int i = 0; i < kWriters * kRounds; ++i) {
    LinearityRecord m = TwoRuns();
    m.header_entry_a = "writer " + std::to_string(i);
    for (LinearityPoint& p : m.points) p.deviations_um[0] += i;
    measurements.push_back(m);
  }
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
      writers.emplace_back([&, i = round * kWriters + w] {
        // Each thread has its own platform; only the folder is shared.
        platform::FakePlatform platform;
        WrittenFiles files;
        std::string why;
        EXPECT_TRUE(WriteResultsFiles(platform, folder, measurements[i],
                                      Evaluate(measurements[i], mpe), {}, files, why))
            << why;
      });
    for (auto& w : writers) w.join();
  }
  int stems = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    ++stems;
    std::string why;
    const auto read = ParseResultsJson(ReadText(entry.path().string()), why);
    ASSERT_TRUE(read) << why;
    // substr(7) skips "writer " to reach the index written into the first header entry.
    const int i = std::stoi(read->measurement.header_entry_a.substr(7));
    const LinearityRecord& m = measurements[static_cast<std::size_t>(i)];
    // replace_extension changes stem in place, so the second call turns the .csv path into the
    // .svg one.
    auto stem = entry.path();
    // Compared whole, reported short: a mixed pair names the stem.
    EXPECT_TRUE(ReadText(stem.replace_extension(".csv").string()) == ResultsCsv(m)) << stem;
    EXPECT_TRUE(ReadText(stem.replace_extension(".svg").string()) ==
                DeviationPlotSvg(m, Evaluate(m, mpe)))
        << stem;
  }
  // One JSON per measurement: a file lost or overwritten by another writer would leave fewer than
  // 24.
  EXPECT_EQ(stems, kWriters * kRounds);
  std::filesystem::remove_all(folder);
}

// A link planted at the report page's name after the names were checked:
// the page is claimed like the other files, so the link is never followed,
// the files already claimed under that stem are taken back, and all four
// land under the next stem.
TEST(ResultsFilesTest, TheReportPageIsClaimedLikeTheOtherFiles) {
  // Plants the link just before the first file is created, after the writer has chosen its names;
  // clearing link makes this happen only once.
  struct Racing : platform::FakePlatform {
    std::string link, target;
    platform::NewFile CreateNewFile(const std::string& path, const std::string& content,
                                    std::string& error) override {
      if (!link.empty()) {
        std::error_code ec;
        std::filesystem::create_symlink(target, link, ec);
        if (ec) {  // no symbolic links here (Wine): a plain file races in instead
          std::ofstream(link) << "kept";
          target = link;
        }
        link.clear();
      }
      return FakePlatform::CreateNewFile(path, content, error);
    }
  } platform;
  const std::string folder = TempFolder("report_link");
  std::filesystem::create_directories(folder);
  const LinearityRecord m = TwoRuns();
  // The first stem the writer would choose, the one the link sits under.
  const std::string base = folder + "/" + ResultsBaseName(m);
  platform.target = folder + "/elsewhere.txt";
  std::ofstream(platform.target) << "kept";
  platform.link = base + ".html";
  std::string error;
  const Evaluation e = Evaluate(m, ParseMpe("2.5+L/300", error));
  ResultsFileOptions options;
  options.report = ReportLanguage();
  options.report->text = [](std::int32_t id) { return "text " + std::to_string(id); };
  WrittenFiles written;
  ASSERT_TRUE(WriteResultsFiles(platform, folder, m, e, options, written, error)) << error;
  // The target still holds its text, so the page was not written through the link.
  EXPECT_EQ(ReadText(platform.target), "kept");
  // File names only: Windows writes the folder with its own separator.
  for (const std::string* path : {&written.json, &written.csv, &written.svg, &written.html})
    EXPECT_EQ(std::filesystem::path(*path).filename().string().rfind(ResultsBaseName(m) + "-2.", 0),
              0u)
        << *path;
  EXPECT_EQ(ReadText(written.html), ReportHtml(m, e, *options.report));
  // The files already claimed under the first stem were removed when the page's name was found
  // taken.
  for (const char* extension : {".json", ".csv", ".svg"})
    EXPECT_FALSE(std::filesystem::exists(base + extension)) << extension;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace results
