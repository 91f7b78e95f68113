/*
 * Runs one axis measurement from set-up to record. The set-up, its derived constants, the bar
 * orientation and the touch points are prepared in that order, each using the one before. Then
 * program.linearity is cleared and stamped with the set-up before the runs fill it.
 */
#include "procedures/axis_measurement/measure_axis_linearity.h"

#include "procedures/axis_measurement/bar_orientation.h"
#include "procedures/axis_measurement/linearity_record_builder.h"
#include "procedures/axis_measurement/measure_runs.h"
#include "procedures/axis_measurement/measurement_state.h"
#include "procedures/axis_measurement/prepare_measurement.h"
#include "program/program.h"

namespace quillon {

using namespace axis_measurement;

void MeasureAxisLinearity(Program& program) {
  MeasurementState m;
  // A false return ends the measurement with program.linearity untouched.
  if (!PrepareMeasurement(program, m.setup)) return;
  DeriveMeasurementConstants(program, m.setup);
  m.orientation = ChooseBarOrientation(program, m.setup);
  m.touch = PrepareTouchPoints(program, m.orientation);

  LinearityResults& results = program.linearity;
  results = LinearityResults{};
  results.MeasureAxis = m.setup.MeasureAxis;
  results.RunCount = m.setup.RunCount;
  results.MetricUnits = m.setup.MetricUnits;
  results.StepPitch = program.step_bar.StepPitch;
  results.StepIncrement = m.setup.StepIncrement;
  results.BarMaker = program.step_bar.BarMaker;
  results.DataFilePath = program.DataFilePath;
  MeasureRuns(program, m);
  // Complete is set, and the record handed on, only after all runs and the summary page.
  results.Complete = true;
  if (program.measurement_completed) program.measurement_completed(MakeLinearityRecord(program, m));
}

}  // namespace quillon
