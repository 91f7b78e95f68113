/*
 * Writes the measurement report as host report lines and the pass summary to the operator display.
 * ReportHeader and ReportRunHeader open the report and each run, and ReportPointLine adds one
 * fixed-width line per recorded face. ReportLinearity closes the measurement with a summary page
 * computed from program.linearity. Field formats every number by its pattern with the platform's
 * decimal separator, so the columns line up only while the patterns keep their widths.
 */
#include "procedures/axis_measurement/linearity_report.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "common/text.h"
#include "procedures/axis_measurement/axis_measurement.h"
#include "procedures/axis_measurement/measurement_texts.h"
#include "program/program.h"
#include "texts/number_format.h"

namespace quillon::axis_measurement {

namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// The value in its report field, with the regional decimal separator.
std::string Field(Program& program, double value, const std::string& pattern) {
  return texts::FormatField(value, pattern, program.platform.DecimalSeparator());
}

void Report(Program& program, const std::string& line) { program.commands.ReportLine(line, 1); }

// Zero-pads to two digits: 7 gives "07".
std::string TwoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

void ReportHeader(Program& program, const AxisMeasurement& m) {
  const StepBarData& bar = program.step_bar;
  Report(program, "");
  Report(program, m.MeasureAxis + "-" + Text(program, kTextReportTitle));
  Report(program, "");
  Report(program, Text(program, kTextTestLabel) + ": " + Text(program, kTextTestName));
  Report(program, Text(program, kTextCustomerLabel) + ": " + m.HeaderEntryB);
  Report(program, Text(program, kTextModel) + ": " + program.machine.sMachineModel);
  Report(program, Text(program, kTextSerialLabel) + ": " + m.HeaderEntryA);
  // Written as month, day and year, with the first two padded to two digits.
  const platform::Date today = program.platform.Today();
  Report(program, Text(program, kTextDateLabel) + ": " + TwoDigits(today.month) + "-" +
                      TwoDigits(today.day) + "-" + std::to_string(today.year));
  // The data file line is written only for the two known makers; any other maker leaves it out.
  if (bar.BarMaker == "MOORE" || bar.BarMaker == "WEBBER") {
    Report(program, Text(program, bar.BarMaker == "MOORE" ? kTextMooreFile : kTextWebberFile) +
                        ": " + ReportedFileName(program.DataFilePath));
  }
}

}  // namespace

// Only the last four characters are compared, upper-cased. "bar7.Dat" gives "bar7", while
// "bar7.dat.bak" and "dat" come back whole.
std::string ReportedFileName(const std::string& path) {
  if (path.size() >= 4 && common::Upper(path.substr(path.size() - 4)) == ".DAT")
    return path.substr(0, path.size() - 4);
  return path;
}

// The width is 5 + 11 + 6 + 11 + 10 + 11 = 54, since every position and deviation pattern is 11
// characters. Values are converted from mm by the measurement's factors, so 25.4 mm in inch units
// prints as 1.00000.
void ReportPointLine(Program& program, const AxisMeasurement& m, double measured, double nominal,
                     double deviation) {
  Report(program, Blanks(5) + Field(program, measured * m.UnitFactor, m.PositionFormat) +
                      Blanks(6) + Field(program, nominal * m.UnitFactor, m.PositionFormat) +
                      Blanks(10) +
                      Field(program, deviation * m.DeviationFactor, m.DeviationFormat));
}

void ReportRunHeader(Program& program, const AxisMeasurement& m) {
  Report(program, "");
  // The run number line is left out when there is only one run.
  if (m.RunCount > 1) {
    Report(program, Blanks(8) + Text(program, kTextRun) + " " +
                        texts::NumberText(program.linearity.CurrentRun));
  }
  Report(program, Text(program, m.MetricUnits ? kTextColumnsMetric : kTextColumnsInch));
  Report(program, Text(program, kTextColumnsRule));
}

void ShowPassSummary(Program& program, std::int32_t first_face, std::int32_t last_face, bool warn) {
  Show(program, "");
  Show(program, texts::FillText(Text(program, kTextPassSummary), texts::LongToText(first_face),
                                texts::LongToText(last_face), "", "", ""));
  if (warn) Show(program, "****** " + Text(program, kTextFewPointsMark) + " ******");
  Show(program, "");
}

void ReportLinearity(Program& program, const AxisMeasurement& m) {
  const LinearityResults& r = program.linearity;
  const std::int32_t runs = m.RunCount;
  Report(program, "~F");
  ReportHeader(program, m);
  Report(program, "");

  // Indexed by point number from 1, like Results.
  std::array<double, LinearityResults::kMaxPoints + 1> mean{};
  // Any mean within ±1000 mm replaces these starting extremes, so the first point's mean sets
  // both.
  double smallest = 1000, largest = -1000;
  for (std::int32_t p = 1; p <= r.ResultCount; ++p) {
    double sum = 0;
    for (std::int32_t run = 1; run <= runs; ++run) sum += r.Results[p][run];
    mean[p] = sum / runs;
    smallest = std::min(smallest, mean[p]);
    largest = std::max(largest, mean[p]);
  }

  const std::int32_t heading_id = m.MetricUnits
                                      ? (runs == 1 ? kTextTableMetricOneRun : kTextTableMetricRuns)
                                      : (runs == 1 ? kTextTableInchOneRun : kTextTableInchRuns);
  const std::string heading = Text(program, heading_id);
  Report(program, heading);
  Report(program, std::string(heading.size(), '-'));
  // Relies on the column heading texts for one, two and three runs having consecutive ids.
  Report(program, Text(program, kTextColumnsOneRun + runs - 1));
  Report(program, "");

  const double pitch = program.step_bar.StepPitch;
  for (std::int32_t p = 1; p <= r.ResultCount; ++p) {
    // The first column is the nominal distance of point p, (p − 1) × pitch × step: point 3 with a
    // 25.4 mm pitch and step 2 reads 101.6 in mm or 4.0 in inches.
    std::string line = Field(program, (p - 1) * pitch * m.StepIncrement * m.UnitFactor, "####0.0") +
                       Blanks(2) +
                       Field(program, r.Results[p][1] * m.DeviationFactor, m.DeviationFormat);
    for (std::int32_t run = 2; run <= runs; ++run)
      line += " " + Field(program, r.Results[p][run] * m.DeviationFactor, m.DeviationFormat);
    // The mean column appears only with more than one run.
    if (runs > 1) line += " " + Field(program, mean[p] * m.DeviationFactor, m.DeviationFormat);
    Report(program, line);
  }
  Report(program, "");

  // The colon stands just left of the table's last column.
  const std::size_t width =
      static_cast<std::size_t>(12 * runs + 7 + (runs >= 2 ? 12 : 0)) - m.DeviationFormat.size();
  // The 50 blanks keep the label longer than any width, at most 44; a long range text loses its
  // start when cut.
  const std::string label = Blanks(50) + Text(program, kTextRange);
  Report(program, label.substr(label.size() - width) + ":" +
                      Field(program, (largest - smallest) * m.DeviationFactor, m.DeviationFormat));
  Report(program, "~F");
}

}  // namespace quillon::axis_measurement
