// The report page: every fact of the measurement on it, its words from the
// string table, typed texts escaped, nothing on it that runs or loads, and
// the points over their limit marked.
#include "results/report_html.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "results/results_json.h"
#include "texts/number_format.h"

namespace results {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

LinearityRecord ThreePoints() {
  LinearityRecord m;
  m.quillon_version = "6.50";
  m.machine_key = "demo";
  m.machine_model = "B-1206";
  m.date_time = "2026-12-13T14:05:09";
  m.time_zone = "+01:00";
  m.axis = "X";
  m.bar_maker = "MOORE";
  m.data_file = "bars/moore-20.dat";
  m.header_entry_a = "S/N 4711";
  m.header_entry_b = "<script>alert('x')</script> & Co";
  m.temperature_command = "IT 11.7,20.5";
  m.step_pitch_mm = 25.4;
  m.run_count = 2;
  m.points = {
      {1, 0, 0, {0.0, 0.2}, 0.1}, {2, 2, 50.8, {1.26, 1.34}, 1.3}, {3, 4, 101.6, {3.0, 3.4}, 3.2}};
  return m;
}

// Each text is its ID in brackets, so the page shows where every word came from.
ReportLanguage ById(char decimal = '.') {
  return {[](std::int32_t id) { return "[" + std::to_string(id) + "]"; }, decimal, "en", {}};
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

TEST(ReportHtmlTest, HoldsEveryFactAndNothingThatRunsOrLoads) {
  const LinearityRecord m = ThreePoints();
  std::string error;
  const Evaluation e = Evaluate(m, ParseMpe("2.5+L/300", error));
  const std::string page = ReportHtml(m, e, ById());
  for (const char* fact :
       {"B-1206", "demo", "S/N 4711", "MOORE", "bars/moore-20.dat", "20.5 \u00b0C",
        "2026-12-13T14:05:09 (UTC+01:00)", "2.5+L/300", "[164318]" /* fail: point 3 */,
        "[164315]" /* the decision rule */, "<td>1.3</td>", "<td>101.6000</td>", "<td>3.2</td>",
        "[164329]", "[164330]", "[164335]" /* signature */, "<svg", "[164337]" /* written by */}) {
    EXPECT_THAT(page, HasSubstr(fact));
  }
  EXPECT_THAT(page, HasSubstr("&lt;script&gt;alert('x')&lt;/script&gt; &amp; Co"));
  // The limit at 101.6 mm is 2.5 + 101.6/300 = 2.84 um, which 3.2 exceeds.
  EXPECT_THAT(page, HasSubstr("<td>2.8</td>"));
  const std::string lower = Lower(page);
  for (const char* banned : {"<script", "<link", "<img", "<iframe", "src=", "href=", "url(",
                             "@import", "<?xml", "javascript:"})
    EXPECT_THAT(lower, Not(HasSubstr(banned))) << banned;
  EXPECT_THAT(page, HasSubstr("size: A4"));
}

TEST(ReportHtmlTest, MarksThePointsOverTheirLimit) {
  const LinearityRecord m = ThreePoints();
  std::string error;
  const Evaluation tight = Evaluate(m, ParseMpe("1+L/1000", error));  // points 2 and 3 fail
  const std::string page = ReportHtml(m, tight, ById());
  std::size_t over = 0;
  for (std::size_t at = page.find("<tr class=\"over\">"); at != std::string::npos;
       at = page.find("<tr class=\"over\">", at + 1))
    ++over;
  EXPECT_EQ(over, 2u);
  EXPECT_THAT(page, HasSubstr("[164318]"));  // fail
  EXPECT_THAT(page, HasSubstr("verdict fail"));
  // Without an MPE: no verdict, no limit column.
  const std::string none = ReportHtml(m, Evaluate(m, std::nullopt), ById());
  EXPECT_THAT(none, HasSubstr("[164319]"));
  EXPECT_THAT(none, Not(HasSubstr("[164326]")));
}

// The table and the verdict as the evaluation gives them: U on every row,
// the rule applied, the acceptance limit under guarded acceptance, and the
// suggested correction factor.
TEST(ReportHtmlTest, ShowsTheUncertaintyTheRuleAndTheCorrection) {
  const LinearityRecord m = ThreePoints();
  std::string error;
  EvaluationOptions options;
  options.mpe = ParseMpe("2.5+L/300", error);
  const Evaluation simple = Evaluate(m, options);
  ASSERT_EQ(simple.uncertainty_um.size(), 3u);
  ReportLanguage lang = ById();
  lang.text = [](std::int32_t id) {
    return id == 164345 ? std::string("?1? x") : "[" + std::to_string(id) + "]";
  };
  const std::string page = ReportHtml(m, simple, lang);
  EXPECT_THAT(page, HasSubstr("[164325]"));  // the U column
  for (double u : simple.uncertainty_um)
    EXPECT_THAT(page, HasSubstr("<td>" + texts::FormatNumber(u, "0.00", '.') + "</td>"));
  EXPECT_THAT(page, HasSubstr("[164315]"));
  EXPECT_THAT(page, Not(HasSubstr("[164346]")));
  // The slope of the means 0.1, 1.3, 3.2 um over 0 to 101.6 mm is 30.5 um/m;
  // the factor removing it is 1 / (1 + 30.5e-6).
  EXPECT_THAT(page, HasSubstr("[164344]"));
  EXPECT_THAT(page, HasSubstr("<td>0.99996949 x</td>"));

  options.rule = DecisionRule::kGuarded;
  const Evaluation guarded = Evaluate(m, options);
  const std::string strict = ReportHtml(m, guarded, ById());
  EXPECT_THAT(strict, HasSubstr("[164341]"));
  EXPECT_THAT(strict, Not(HasSubstr("[164315]")));
  EXPECT_THAT(strict, HasSubstr("[164346]"));
  EXPECT_THAT(strict, HasSubstr("<td>" +
                                texts::FormatNumber(guarded.verdicts[1].acceptance_um, "0.0", '.') +
                                "</td>"));
}

// A measurement that cannot be one of the bar says INVALID with its reasons,
// never PASS, even when its values are within a generous MPE, and suggests
// no correction.
TEST(ReportHtmlTest, AnInvalidMeasurementIsNeverAPass) {
  LinearityRecord m = ThreePoints();
  m.points[2].deviations_um = {300.0, 300.4};
  m.points[2].mean_um = 300.2;
  std::string error;
  EvaluationOptions options;
  options.mpe = ParseMpe("1000+L/1", error);
  options.plausibility_limit_um = 50;
  const Evaluation e = Evaluate(m, options);
  ASSERT_TRUE(e.pass);
  ASSERT_FALSE(e.valid());
  const std::string page = ReportHtml(m, e, ById());
  EXPECT_THAT(page, HasSubstr("verdict fail"));
  EXPECT_THAT(page, HasSubstr("[164342]"));
  EXPECT_THAT(page, HasSubstr("[164343]"));
  for (const std::string& reason : e.invalid_reasons)
    EXPECT_THAT(page, HasSubstr("<li>" + reason + "</li>"));
  EXPECT_THAT(page, Not(HasSubstr("[164317]")));  // PASS, also not for the means
  EXPECT_THAT(page, Not(HasSubstr("PASS")));      // nor in the plot
  EXPECT_THAT(page, Not(HasSubstr("[164344]")));  // no correction
}

TEST(ReportHtmlTest, GermanNumbersTakeADecimalComma) {
  const LinearityRecord m = ThreePoints();
  const std::string page = ReportHtml(m, Evaluate(m, std::nullopt), ById(','));
  EXPECT_THAT(page, HasSubstr("20,5 \u00b0C"));
  EXPECT_THAT(page, HasSubstr("<td>50,8000</td>"));
}

TEST(ReportHtmlTest, TheTemperatureIsTheOneTyped) {
  const struct {
    const char* command;
    std::optional<double> celsius;
  } cases[] = {{"", std::nullopt},     {"IT 11.7", std::nullopt},   {"IT 11.7,20", 20.0},
               {"IT 11.7,20.3", 20.3}, {"IT 11.7,x", std::nullopt}, {"IT 11.7,", std::nullopt}};
  for (const auto& c : cases) {
    LinearityRecord m;
    m.temperature_command = c.command;
    EXPECT_EQ(BarTemperatureC(m), c.celsius) << c.command;
  }
}

TEST(ReportHtmlTest, TheJsonNamesTheHeaderEntriesAndCarriesZoneAndTemperature) {
  const LinearityRecord m = ThreePoints();
  const std::string json = ResultsJson(m, Evaluate(m, std::nullopt));
  EXPECT_THAT(json, HasSubstr("\"serial_number\": \"S/N 4711\""));
  EXPECT_THAT(json, HasSubstr("\"customer\": \"<script>"));
  EXPECT_THAT(json, HasSubstr("\"time_zone\": \"+01:00\""));
  EXPECT_THAT(json, HasSubstr("\"temperature_c\": 20.5"));
  std::string error;
  const auto read = ParseResultsJson(json, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->measurement.header_entry_a, m.header_entry_a);
  EXPECT_EQ(read->measurement.header_entry_b, m.header_entry_b);
  EXPECT_EQ(read->measurement.time_zone, "+01:00");

  // Files of versions 1 and 2, with the entries by letter and no zone,
  // still read.
  for (const char* version : {"1", "2"}) {
    std::string old = json;
    auto replace = [&](const std::string& from, const std::string& to) {
      const auto at = old.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      old.replace(at, from.size(), to);
    };
    replace("\"version\": 3", std::string("\"version\": ") + version);
    replace("\"customer\":", "\"header_entry_b\":");
    replace("\"serial_number\":", "\"ignored\":");
    replace("\"time_zone\": \"+01:00\",", "\"header_entry_a\": \"Lab 3\",");
    const auto old_read = ParseResultsJson(old, error);
    ASSERT_TRUE(old_read) << version << ": " << error;
    EXPECT_EQ(old_read->measurement.header_entry_a, "Lab 3") << version;
    EXPECT_EQ(old_read->measurement.header_entry_b, m.header_entry_b) << version;
    EXPECT_EQ(old_read->measurement.time_zone, "") << version;
  }
}

}  // namespace
}  // namespace results
