// The report lines of the axis measurement, character for character.
#include "procedures/axis_measurement/linearity_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measurement_fixture.h"
#include "procedures/axis_measurement/axis_measurement.h"

namespace quillon::axis_measurement {
namespace {

using quillon::testing::EvenBar;
using quillon::testing::MeasurementTest;
using quillon::testing::Shown;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Builds an X-axis measurement with the given run count and step increment. The report prints
// HeaderEntryB as the customer and HeaderEntryA as the serial. Every other field keeps its
// default.
AxisMeasurement Metric(int runs, int increment) {
  AxisMeasurement m;
  m.MeasureAxis = "X";
  m.RunCount = runs;
  m.StepIncrement = increment;
  m.HeaderEntryA = "SN 7";
  m.HeaderEntryB = "ACME";
  return m;
}

// Starts from Metric and swaps only the unit fields. For example, 25.4 mm prints as 1.00000 and a
// 0.001 mm deviation prints as 39 in the deviation column.
AxisMeasurement Inch(int runs, int increment) {
  AxisMeasurement m = Metric(runs, increment);
  m.MetricUnits = false;
  m.UnitFactor = kInchPerMm;
  m.PositionFormat = kPositionFormatInch;
  m.DeviationFactor = kMicroInchPerMm;
  m.DeviationFormat = kDeviationFormatUin;
  return m;
}

class ReportTest : public MeasurementTest {
 protected:
  // Stores values 1-based as Results[point][run]. ResultCount comes from the first run's length,
  // so by_run must not be empty. For example, {{0, 0.0004}} puts 0.0004 at Results[2][1].
  void Results(const std::vector<std::vector<double>>& by_run) {  // in mm
    LinearityResults& r = program.linearity;
    r.ResultCount = static_cast<int>(by_run[0].size());
    for (std::size_t run = 0; run < by_run.size(); ++run)
      for (std::size_t p = 0; p < by_run[run].size(); ++p)
        r.Results[p + 1][run + 1] = by_run[run][p];
  }
};

TEST_F(ReportTest, PointLinesAre54CharactersInEitherUnit) {
  ReportPointLine(program, Metric(1, 1), 50.80042, 50.8, 0.00042);
  ReportPointLine(program, Metric(1, 1), -101.6, -101.6013, -0.0013);
  ReportPointLine(program, Inch(1, 1), 25.4, 25.4, 0.001);
  // Set after three lines, so only the fourth line shows the comma. Its 1234.56789 rounds to four
  // decimals as 1234,5679.
  fake.decimal_separator = ',';
  ReportPointLine(program, Metric(1, 1), 1234.56789, 1234.5678, 0.00011);
  EXPECT_THAT(ReportLines(), ElementsAre("         50.8004          50.8000                  0.4",
                                         "       -101.6000        -101.6013                 -1.3",
                                         "         1.00000          1.00000                   39",
                                         "       1234,5679        1234,5678                  0,1"));
  // Each line is 54 characters in both units, whatever the value widths.
  for (const auto& line : ReportLines()) EXPECT_EQ(line.size(), 54u);
}

TEST_F(ReportTest, RunHeadersNameTheRunOnlyWhenThereAreSeveral) {
  program.linearity.CurrentRun = 1;
  ReportRunHeader(program, Metric(1, 1));
  program.linearity.CurrentRun = 2;
  ReportRunHeader(program, Inch(3, 1));
  // The first header, for a single run, has no run line. Each dash line is as long as the label
  // above it.
  EXPECT_THAT(ReportLines(), ElementsAre("", "Measured (mm)", "-------------", "", "        Run  2",
                                         "Measured (in)", "-------------"));
}

TEST_F(ReportTest, ThePassSummaryOnTheDisplay) {
  // Goes to the display, not the report. Each call is framed by blank lines, and the third
  // argument adds the few-points warning before the closing blank.
  ShowPassSummary(program, 0, 18, false);
  ShowPassSummary(program, 3, 3, true);
  EXPECT_THAT(Lines(),
              ElementsAre(Shown(""), Shown("Faces 0 to 18"), Shown(""), Shown(""),
                          Shown("Faces 3 to 3"), Shown("****** FEW POINTS ******"), Shown("")));
}

TEST_F(ReportTest, OneRunInMillimetres) {
  program.step_bar = EvenBar("MOORE", 10);
  program.DataFilePath = "/data/bars/moore10.DAT";
  Results({{0, 0.0004, -0.0012, 0.0021}});
  // The ".DAT" ending is dropped in any case. The range is 2.1 − (−1.2) = 3.3 µm. The report is
  // bracketed by "~F" lines, 22 lines in all.
  ReportLinearity(program, Metric(1, 2));
  EXPECT_THAT(ReportLines(),
              ElementsAreArray(std::vector<std::string>{"~F",
                                                        "",
                                                        "X-AXIS LINEARITY",
                                                        "",
                                                        "Test: Linearity",
                                                        "Customer: ACME",
                                                        "Model: B-1206",
                                                        "Serial: SN 7",
                                                        "Date: 12-13-2026",
                                                        "MOORE file: /data/bars/moore10",
                                                        "",
                                                        "um, one run",
                                                        "-----------",
                                                        "  Dist.        Run 1",
                                                        "",
                                                        "    0.0          0.0",
                                                        "   50.8          0.4",
                                                        "  101.6         -1.2",
                                                        "  152.4          2.1",
                                                        "",
                                                        "   Range:        3.3",
                                                        "~F"}));
}

TEST_F(ReportTest, ThreeRunsInInchesWithTheMean) {
  program.step_bar = EvenBar("WEBBER", 10);
  program.DataFilePath = "webber.bar";  // no ".dat": the name is shown whole
  fake.today = {2027, 1, 5};
  // The deviations in inches are 0.001 → 39, 0.0012 → 47 and 0.0008 → 31, with a mean of 39. The
  // third row's mean of 0.0026 mm gives 102.
  Results({{0, 0.001, 0.002}, {0, 0.0012, 0.0026}, {0, 0.0008, 0.0032}});
  ReportLinearity(program, Inch(3, 4));
  const auto lines = ReportLines();
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[8], "Date: 01-05-2027");
  EXPECT_EQ(lines[9], "WEBBER file: webber.bar");
  EXPECT_EQ(lines[11], "uin, runs");
  EXPECT_EQ(lines[12], "---------");
  EXPECT_EQ(lines[13], "  Dist.        Run 1       Run 2       Run 3        Mean");
  EXPECT_EQ(lines[15], "    0.0            0           0           0           0");
  EXPECT_EQ(lines[16], "    3.9           39          47          31          39");
  EXPECT_EQ(lines[17], "    7.9           79         102         126         102");
  EXPECT_EQ(lines[18], "");
  // The range is 102, not 126, so it spans the mean column (0 to 102) rather than every run.
  EXPECT_EQ(lines[19], "                                       Range:        102");
  for (int i = 15; i <= 17; ++i) EXPECT_EQ(lines[i].size(), 56u);
  EXPECT_EQ(lines[19].size(), 56u);
}

TEST_F(ReportTest, TwoRunsAndARangeLabelLongerThanItsRoom) {
  fake.AddLibrary(fake.app_folder + "/ENU164000.DLL", [] {
    auto t = quillon::testing::MeasurementTexts();
    t[164118] = "Range of the mean deviations over all points";  // 44 > 32
    return t;
  }());
  // The strings are closed, re-initialised and set to language 1033, so that the added library's
  // texts are the ones read.
  program.strings.CloseStrings();
  program.strings.InitStrings();
  std::int32_t language = 1033;
  program.strings.SetLanguage(language);
  program.step_bar = EvenBar("MOORE", 10);
  // The file line is left out rather than blanked. Everything after it moves up one, giving 19
  // lines, with the second point at index 15 and the range at 17.
  program.step_bar.BarMaker = "OTHER";  // no file line for an unknown maker
  Results({{0, -0.0005}, {0, -0.0015}});
  ReportLinearity(program, Metric(2, 1));
  const auto lines = ReportLines();
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[8], "Date: 12-13-2026");
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[15], "   25.4         -0.5        -1.5        -1.0");
  // The label field is 32 characters and keeps the label's right end. The 44-character text loses
  // "Range of the", then ":" and the 11-character value follow. The range is 0 − (−1.0) = 1.0,
  // taken from the mean of −0.5 and −1.5.
  EXPECT_EQ(lines[17], " mean deviations over all points:        1.0");
  EXPECT_EQ(lines[17].size(), 44u);
}

TEST(ReportedFileNameTest, OnlyADatEndingIsDropped) {
  // Only a trailing ".dat", in any case, is removed. Names without the dot, or with another
  // ending, stay whole, and ".dat" alone becomes empty.
  EXPECT_EQ(ReportedFileName("C:\\bars\\b1.dat"), "C:\\bars\\b1");
  EXPECT_EQ(ReportedFileName("b1.Dat"), "b1");
  EXPECT_EQ(ReportedFileName(".dat"), "");
  EXPECT_EQ(ReportedFileName("b1.txt"), "b1.txt");
  EXPECT_EQ(ReportedFileName("bar"), "bar");
  EXPECT_EQ(ReportedFileName("dat"), "dat");
}

}  // namespace
}  // namespace quillon::axis_measurement
