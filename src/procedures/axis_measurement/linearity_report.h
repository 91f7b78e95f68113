// The linearity report: a header and one line per measured face for every
// run, the pass summary shown to the operator between passes, and the
// summary page after the last run (deviations by nominal distance for each
// run, their mean and the range of the means). Numbers are right-aligned in
// fields as wide as their patterns, with the regional decimal separator.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {
class Program;
}

namespace quillon::axis_measurement {

struct AxisMeasurement;

// One report line for a face: the measured coordinate, the nominal distance
// and the deviation, all given in mm. 54 characters.
void ReportPointLine(Program& program, const AxisMeasurement& m, double measured, double nominal,
                     double deviation);

// The header of run program.linearity.CurrentRun.
void ReportRunHeader(Program& program, const AxisMeasurement& m);

// On the operator display: the faces measured in this bar position, with
// the few-points mark when `warn`.
void ShowPassSummary(Program& program, std::int32_t first_face, std::int32_t last_face, bool warn);

// The summary page after the last run.
void ReportLinearity(Program& program, const AxisMeasurement& m);

// The data file's name as the report shows it: without its ".dat" ending
// (any case); a name with another ending is shown whole.
std::string ReportedFileName(const std::string& path);

}  // namespace quillon::axis_measurement
