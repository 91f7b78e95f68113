// MeasurementState: the state of one axis measurement from its set-up to its
// report, handed by reference to the alignment, the runs and the report.
// The results themselves live in program.linearity.
#pragma once

#include "procedures/axis_measurement/axis_measurement.h"
#include "procedures/axis_measurement/bar_orientation.h"

namespace quillon::axis_measurement {

struct MeasurementState {
  AxisMeasurement setup;
  BarOrientation orientation;
  TouchPointTables touch;
};

}  // namespace quillon::axis_measurement
