// The runs and passes of the axis measurement: each run measures the gauge
// faces pass by pass (a pass is one position of the bar), records every
// face's deviation from the certified distance and reports it; the first run
// asks for the passes, the later runs replay them.
#pragma once

#include <cstdint>

namespace quillon {
class Program;
}

namespace quillon::axis_measurement {

struct MeasurementState;

// All runs, then the final report. Fills program.linearity.
void MeasureRuns(Program& program, MeasurementState& measurement);

// Three touches on the face in front of the probe ("QU" on a manual
// machine, the face touch on a motor-driven one); rows 2 to 4 of column 0
// of the data object's s then hold their average.
void TouchFaceThreeTimes(Program& program, const MeasurementState& measurement);

// The deviation of the face just touched into column 4 of the axis row, its
// report line, and its entry in the results store (never beyond its room).
void RecordPoint(Program& program, const MeasurementState& measurement);

// True when a run that has `passes` passes and `points` points can take a
// further pass over a bar of `face_count` faces without going past the pass
// table (19 passes) or the results store (200 points): the further pass
// records at most one point every `step_increment` faces of its span.
bool FurtherPassFits(std::int32_t passes, std::int32_t points, std::int32_t face_count,
                     std::int32_t step_increment);

}  // namespace quillon::axis_measurement
