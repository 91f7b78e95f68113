// The trend's control band (mean +/- 3 sigma of the measurements before
// each one), the dates it runs over, and the trend as table, CSV and a
// plot that a real SVG renderer draws.
#include "history/trend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "history/date_time.h"
#include "history/trend_report.h"

namespace history {
namespace {

// Each band is built only from the values before its own index, so indices 0 and 1, with fewer
// than two earlier values, get none. Index 3 uses 1, 3, 2 (mean 2, sigma 1, high 5): 6 lies above
// that, while 5, equal to the high edge, does not count as outside. Index 4 adds 6, giving mean 12
// / 4 = 3.
TEST(TrendTest, EachBandComesFromTheMeasurementsBeforeIt) {
  // 1, 3: mean 2, sample sigma sqrt(2); then 1, 3, 2: mean 2, sigma 1.
  const auto bands = RunningBands({1, 3, 2, 6, 2.5});
  ASSERT_EQ(bands.size(), 5u);
  EXPECT_FALSE(bands[0]);
  EXPECT_FALSE(bands[1]);
  ASSERT_TRUE(bands[2]);
  EXPECT_DOUBLE_EQ(bands[2]->mean, 2);
  EXPECT_DOUBLE_EQ(bands[2]->sigma, std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(bands[2]->high, 2 + 3 * std::sqrt(2.0));
  ASSERT_TRUE(bands[3]);
  EXPECT_DOUBLE_EQ(bands[3]->mean, 2);
  EXPECT_DOUBLE_EQ(bands[3]->sigma, 1);
  EXPECT_TRUE(bands[3]->Outside(6));  // 6 > 2 + 3
  EXPECT_FALSE(bands[3]->Outside(5));
  EXPECT_DOUBLE_EQ(bands[4]->mean, 3);
}

// Ten thousand values alternate 0.001 above and below 1e6, so the sample sigma is just over 0.001.
// Squares near 1e12 carry rounding of about 1e-4, far above the variance of 1e-6, so the 1e-7
// tolerance only passes if the spread survives that magnitude.
TEST(TrendTest, LongSeriesOfCloseValuesKeepTheirSpread) {
  std::vector<double> values;
  for (int i = 0; i < 10000; ++i) values.push_back(1e6 + (i % 2 ? 0.001 : -0.001));
  const auto bands = RunningBands(values);
  EXPECT_NEAR(bands.back()->sigma, 0.001, 1e-7);
}

// Builds one summary of the same machine and axis; only id, time, range and scale differ between
// calls.
Summary At(std::int64_t id, const std::string& date_time, double range, double scale) {
  Summary s;
  s.id = id;
  s.date_time = date_time;
  s.machine_key = "cmm-7";
  s.machine_model = "B-1206";
  s.axis = "X";
  s.range_um = range;
  s.scale_error_um_per_m = scale;
  return s;
}

std::vector<TrendPoint> ADrift() {
  return ComputeTrend(
      {At(1, "2025-01-10T09:00:00", 1.1, 2.0), At(2, "2025-03-02T09:00:00", 1.3, 2.1),
       At(3, "2025-06-20T14:30:00", 1.2, 1.9), At(4, "2025-09-01T08:00:00", 1.25, 2.05),
       At(5, "2026-01-12T10:00:00", 2.9, 2.0), At(6, "2026-04-01T10:00:00", 1.2, 4.5)});
}

TEST(TrendTest, MeasurementsOutsideTheBandAreMarked) {
  const auto trend = ADrift();
  EXPECT_TRUE(trend[4].range_outside);
  EXPECT_FALSE(trend[4].scale_outside);
  EXPECT_TRUE(trend[5].scale_outside);
  // Indices 0 and 1 have no band at all, and 2 and 3 lie within theirs, so none of them is
  // flagged.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(trend[i].range_outside || trend[i].scale_outside) << i;

  const std::string table = TrendTable("cmm-7", "X", trend);
  EXPECT_THAT(table, ::testing::HasSubstr("6 measurements"));
  EXPECT_THAT(table, ::testing::HasSubstr("2026-01-12T10:00:00      2.900* "));

  const std::string csv = TrendCsv(trend);
  EXPECT_THAT(csv, ::testing::StartsWith("id,date_time,machine_key,machine_model,axis,range_um,"));
  // Rows end in CRLF; the first measurement, having no band, leaves the four fields after its
  // range and after its scale empty, and numbers are written unpadded (2, not 2.000).
  EXPECT_THAT(csv,
              ::testing::HasSubstr("\r\n1,2025-01-10T09:00:00,cmm-7,B-1206,X,1.1,,,,2,,,,\r\n"));
  EXPECT_THAT(csv, ::testing::HasSubstr(",2.9,"));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 7);
}

TEST(TrendTest, DatesAreCheckedAndCounted) {
  const struct {
    const char* text;
    bool date_time, date;
  } cases[] = {
      {"2026-02-28T23:59:59", true, false},
      {"2026-02-29T10:00:00", false, false},
      {"2024-02-29", false, true},
      {"2026-13-01", false, false},
      {"2026-01-01T24:00:00", false, false},
      {"2026-01-01 10:00:00", false, false},
      {"", false, false},
      {"2026-1-01", false, false},
  };
  // 2026 is not a leap year, so its 29 February fails while 2024's passes; a bare date is a date
  // but not a date-time, and hour 24, month 13, a space for the T or a one-digit month are
  // refused.
  for (const auto& c : cases) {
    EXPECT_EQ(IsDateTime(c.text), c.date_time) << c.text;
    EXPECT_EQ(IsDate(c.text), c.date) << c.text;
  }
  EXPECT_EQ(*DaysSinceEpoch("1970-01-02T12:00:00"), 1.5);
  // 1970 to 2026 is 56 years of 365 days plus 14 leap days: 20440 + 14 = 20454.
  EXPECT_EQ(DateOfDay(20454), "2026-01-01");
  // One character more than the 19 of the date-time form checked above.
  EXPECT_EQ(UtcNow().size(), 20u);
}

TEST(TrendTest, ThePlotRendersToAPicture) {
  // The title's angle brackets must come out escaped, and the two flagged points are the range at
  // index 4 and the scale at index 5.
  const std::string svg = TrendPlotSvg("cmm-7 <lab>", "X", ADrift());
  EXPECT_THAT(svg, ::testing::HasSubstr("cmm-7 &lt;lab&gt;"));
  EXPECT_THAT(svg, ::testing::HasSubstr("2 outside the control band"));
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  const std::string base = ::testing::TempDir() + "quillon_trend_" + std::to_string(getpid());
  std::ofstream(base + ".svg") << svg;
  ASSERT_EQ(std::system(("rsvg-convert -o " + base + ".png " + base + ".svg").c_str()), 0);
  EXPECT_GT(std::filesystem::file_size(base + ".png"), 10000u);
  // One point, and none at all, draw too.
  for (const auto& trend : {std::vector<TrendPoint>{}, std::vector<TrendPoint>{ADrift()[0]}}) {
    std::ofstream(base + ".svg", std::ios::trunc) << TrendPlotSvg("cmm-7", "X", trend);
    EXPECT_EQ(std::system(("rsvg-convert -o " + base + ".png " + base + ".svg").c_str()), 0);
  }
  std::filesystem::remove(base + ".svg");
  std::filesystem::remove(base + ".png");
}

// The labels of one row of the plot's time axis (texts at height `y`), as
// centre and text.
std::vector<std::pair<double, std::string>> LabelsAt(const std::string& svg, const std::string& y) {
  std::vector<std::pair<double, std::string>> out;
  // Matches a text element whose attributes run x, then this y, then text-anchor middle; the x
  // value lies between the preceding <text x=" (9 characters) and the mark, and the label between
  // the next '>' and '<'.
  const std::string mark = "\" y=\"" + y + "\" text-anchor=\"middle\"";
  for (std::size_t at = svg.find(mark); at != std::string::npos; at = svg.find(mark, at + 1)) {
    const std::size_t x = svg.rfind("<text x=\"", at) + 9;
    const std::size_t open = svg.find('>', at) + 1;
    out.emplace_back(std::stod(svg.substr(x, at - x)),
                     svg.substr(open, svg.find('<', open) - open));
  }
  return out;
}

TEST(TrendTest, TimeLabelsNeverOverlap) {
  const std::vector<std::vector<Summary>> cases = {
      // Three the same morning, two a minute apart.
      {At(1, "2026-03-02T09:00:00", 1.1, 2.0), At(2, "2026-03-02T09:01:00", 1.2, 2.1),
       At(3, "2026-03-02T11:40:00", 1.3, 2.0)},
      // Two at the same moment.
      {At(1, "2026-03-02T09:00:00", 1.1, 2.0), At(2, "2026-03-02T09:00:00", 1.2, 2.1)},
      // Over midnight.
      {At(1, "2026-03-02T22:00:00", 1.1, 2.0), At(2, "2026-03-03T07:30:00", 1.2, 2.1)},
      // Months apart.
      {At(1, "2025-01-10T09:00:00", 1.1, 2.0), At(2, "2026-04-01T10:00:00", 1.2, 2.1)},
  };
  for (const auto& summaries : cases) {
    const std::string svg = TrendPlotSvg("cmm-7", "X", ComputeTrend(summaries));
    for (const char* row : {"588.00", "603.00"}) {
      const auto labels = LabelsAt(svg, row);
      // Labels come in document order; neighbours must be apart by half of both widths plus 6 px,
      // e.g. two 5-character labels need (5 + 5) / 2 * 7.6 + 6 = 44 px between centres.
      for (std::size_t i = 1; i < labels.size(); ++i) {
        // 7.6 px a character at the plot's 12 px font, and a gap.
        const double need = (labels[i - 1].second.size() + labels[i].second.size()) / 2.0 * 7.6 + 6;
        EXPECT_GE(labels[i].first - labels[i - 1].first, need)
            << summaries.front().date_time << ": \"" << labels[i - 1].second << "\" and \""
            << labels[i].second << "\"";
      }
    }
    EXPECT_GE(LabelsAt(svg, "588.00").size(), 2u) << summaries.front().date_time;
    // Within a day the date is still written, once.
    if (summaries.front().date_time.substr(0, 7) == summaries.back().date_time.substr(0, 7)) {
      EXPECT_THAT(svg, ::testing::HasSubstr(">" + summaries.front().date_time.substr(0, 10) + "<"));
    }
  }
}

}  // namespace
}  // namespace history
