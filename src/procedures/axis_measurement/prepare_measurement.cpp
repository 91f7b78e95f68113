/*
 * Opens an axis measurement: it selects and checks the step bar data file, asks the header
 * entries, the temperature, the axis, its length and the run count, then derives the units, the
 * usable faces and the direction sign. PrepareMeasurement fills the AxisMeasurement fields that
 * DeriveMeasurementConstants then reads, so it must run first and succeed.
 * DeriveMeasurementConstants changes only the in-memory program.step_bar: it lowers the face count
 * and may negate the positions. AskTemperature stores its command in program and sends it to the
 * host.
 */
#include "procedures/axis_measurement/prepare_measurement.h"

#include <string>

#include "common/text.h"
#include "procedures/axis_measurement/measurement_texts.h"
#include "program/program.h"
#include "program/step_bar_file.h"
#include "texts/number_format.h"
#include "texts/number_syntax.h"
#include "ui/file_selection.h"

namespace quillon::axis_measurement {

namespace {

// The data file, read into program.step_bar and checked for a measurement;
// false after telling the operator why it cannot be used.
bool ReadMeasurableFile(Program& program) {
  std::string error;
  if (!ReadStepBarData(program.DataFilePath, program.step_bar, error)) {
    Show(program, error);
    return false;
  }
  // A file that reads without error can still be unusable for measuring. Only an empty problem
  // text lets the measurement go on.
  const std::string problem = MeasurableProblem(program.step_bar);
  if (!problem.empty()) {
    Show(program, "Step bar data file " + program.DataFilePath + ": " + problem);
    return false;
  }
  return true;
}

}  // namespace

void AskTemperature(Program& program) {
  host::Commands& commands = program.commands;
  if (commands.AskYesNo(Text(program, kTextTemperatureWanted)) != "Y") {
    program.TemperatureCommand.clear();
    return;
  }
  if (commands.AskYesNo(Text(program, kTextTemperatureFromSensors)) != "N") {
    program.TemperatureCommand = "IT 11.7";
  } else {
    // An answer that is not wholly a number ("20,3", "20 C") is explained and
    // asked again: read as far as it goes it would give a wrong temperature.
    double value = 0;
    do {
      const std::string answer =
          common::TrimTrailing(commands.AskString(Text(program, kTextTemperatureEntry)));
      // An empty answer takes 20 degrees.
      if (answer.empty()) {
        value = 20;
      } else if (const auto number = RealValue(answer)) {
        value = *number;
      } else {
        Show(program, Text(program, kTextTemperatureNotANumber));
        // Zero lies outside 10 to 50, so the loop asks again.
        value = 0;
      }
    } while (!(value >= 10 && value <= 50));
    program.TemperatureCommand = "IT 11.7," + texts::NumToText(value);
  }
  commands.SendCommand(program.TemperatureCommand);
}

std::int32_t StepIncrementFor(const std::string& maker, std::int32_t axis_length) {
  // Ten intervals of 4, 3 or 2 steps: 101.6, 76.2 and 50.8 mm for a MOORE
  // bar, 100, 75 and 50 mm for a WEBBER bar; the lengths are whole mm.
  const bool moore = maker == "MOORE";
  // Example: a MOORE bar on an 800 mm axis gives 3, since 800 is below 1016 but not below 762.
  if (axis_length >= (moore ? 1016 : 1000)) return 4;
  if (axis_length >= (moore ? 762 : 750)) return 3;
  if (axis_length >= (moore ? 508 : 500)) return 2;
  // Below 508 mm (MOORE) or 500 mm (WEBBER), every face is measured.
  return 1;
}

bool PrepareMeasurement(Program& program, AxisMeasurement& m) {
  host::Commands& commands = program.commands;
  std::string file_name, folder;
  program.DataFilePath =
      ui::SelectFile(program.platform, file_name, folder, program.platform.AppFolder(),
                     Text(program, kTextSelectFile));
  if (program.DataFilePath.empty()) return false;
  Show(program, "");
  Show(program, Text(program, kTextDataFile) + program.DataFilePath);
  Show(program, "");
  if (!ReadMeasurableFile(program)) return false;

  m.HeaderEntryA = common::TrimTrailing(commands.AskString(Text(program, kTextSerialNumber)));
  m.HeaderEntryB = common::TrimTrailing(commands.AskString(Text(program, kTextCustomer)));
  AskTemperature(program);
  do {
    m.MeasureAxis =
        common::Upper(common::TrimTrailing(commands.AskString(Text(program, kTextAxis))));
  } while (m.MeasureAxis != "X" && m.MeasureAxis != "Y" && m.MeasureAxis != "Z");
  do {
    m.AxisLength = commands.AskInteger(Text(program, kTextAxisLength));
  } while (m.AxisLength < 10);
  m.StepIncrement = StepIncrementFor(program.step_bar.BarMaker, m.AxisLength);
  do {
    m.RunCount = commands.AskInteger(Text(program, kTextRunCount));
  } while (m.RunCount < 1 || m.RunCount > 3);
  return true;
}

std::int32_t UsableFaceCount(const StepBarData& bar, std::int32_t axis_length) {
  const double limit = axis_length - 25.4;
  std::int32_t m = bar.FaceCount;
  while (m > 3 && bar.FacePositions[m] >= limit) --m;
  return m;
}

double DirectionSignFor(const std::string& maker, const std::string& axis, bool horizontal) {
  const bool moore = maker == "MOORE";
  if (moore && axis == "Z" && !horizontal) return -1;
  if (moore && axis == "Y" && horizontal) return -1;
  if (axis == "X" && horizontal) return -1;
  return 1;
}

void DeriveMeasurementConstants(Program& program, AxisMeasurement& m) {
  // PrepareMeasurement has already restricted MeasureAxis to X, Y or Z, so the last branch means
  // Z.
  m.AxisRow = m.MeasureAxis == "X" ? 2 : m.MeasureAxis == "Y" ? 3 : 4;
  m.MetricUnits = program.commands.AskYesNo(Text(program, kTextMetric)) == "Y";
  if (m.MetricUnits) {
    m.UnitFactor = 1;
    m.PositionFormat = kPositionFormatMm;
    m.DeviationFactor = 1000;
    m.DeviationFormat = kDeviationFormatUm;
  } else {
    m.UnitFactor = kInchPerMm;
    m.PositionFormat = kPositionFormatInch;
    m.DeviationFactor = kMicroInchPerMm;
    m.DeviationFormat = kDeviationFormatUin;
  }
  StepBarData& bar = program.step_bar;
  // This must come before the negation, because UsableFaceCount compares the certified positive
  // positions against the positive limit.
  bar.FaceCount = UsableFaceCount(bar, m.AxisLength);
  m.DirectionSign =
      DirectionSignFor(bar.BarMaker, m.MeasureAxis, program.machine.bHorizontalMachine);
  if (m.DirectionSign < 0) {
    // Only faces 1 to the lowered count are negated; any faces beyond it keep their sign.
    for (std::int32_t i = 1; i <= bar.FaceCount; ++i) bar.FacePositions[i] = -bar.FacePositions[i];
  }
}

}  // namespace quillon::axis_measurement
