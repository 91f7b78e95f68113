// Turns a finished axis measurement into the LinearityRecord that Quillon
// keeps beyond the host's report: deviations in micrometres along the bar,
// each point with its face and certified nominal distance.
#pragma once

#include "procedures/axis_measurement/measurement_state.h"
#include "program/linearity_record.h"

namespace quillon {

class Program;

namespace axis_measurement {

// The record of the measurement `m` whose runs filled program.linearity.
// Its date and time are left for the caller to stamp.
LinearityRecord MakeLinearityRecord(const Program& program, const MeasurementState& m);

}  // namespace axis_measurement
}  // namespace quillon
