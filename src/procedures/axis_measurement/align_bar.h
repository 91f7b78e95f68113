// The bar alignment: the operator touches the pass's start face, the datum
// and the frame STARTSTEP are set there, the origin is shifted to face 0,
// and the bar's plane and line points are touched for the level and
// orientation commands.
#pragma once

#include <cstdint>

namespace quillon {
class Program;
}

namespace quillon::axis_measurement {

struct MeasurementState;

// Aligns the bar for a pass that starts at `start_face` (0 to FaceCount - 1).
// Returns the coordinate along the measured axis of the start face as the
// operator touched it first, in the frame that was active before: read from
// the data object, it costs no command line.
double AlignBar(Program& program, const MeasurementState& measurement, std::int32_t start_face);

}  // namespace quillon::axis_measurement
