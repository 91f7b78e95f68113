// The opening of the axis measurement: the step bar data file, the report
// header entries, the temperature, the axis, its length and the run count;
// then the constants derived from them.
#pragma once

#include <cstdint>
#include <string>

#include "procedures/axis_measurement/axis_measurement.h"

namespace quillon {
class Program;
struct StepBarData;
}  // namespace quillon

namespace quillon::axis_measurement {

// The file and entry dialogue. Returns false, having asked nothing more,
// when the operator cancelled the file selection or the file cannot be
// measured with (the operator has then been told why in one line).
bool PrepareMeasurement(Program& program, AxisMeasurement& measurement);

// The temperature questions; sets program.TemperatureCommand ("", "IT 11.7"
// or "IT 11.7," and the entered temperature) and sends it when not empty.
void AskTemperature(Program& program);

// Axis row, units, usable faces and direction. Lowers the face count and
// negates the face positions of program.step_bar where the bar lies against
// the axis; the file itself is never changed.
void DeriveMeasurementConstants(Program& program, AxisMeasurement& measurement);

// The largest of 4, 3, 2 bar steps between measured faces that still gives
// at least ten intervals over `axis_length` mm, else 1.
std::int32_t StepIncrementFor(const std::string& maker, std::int32_t axis_length);

// The face count the measurement uses: the faces whose certified position
// lies below axis_length - 25.4 (so that every face offered lies within the
// travel), never fewer than 3 and never more than the bar has.
std::int32_t UsableFaceCount(const StepBarData& bar, std::int32_t axis_length);

// -1 where the bar's positions increase against the machine axis: MOORE on
// vertical Z, MOORE on horizontal Y, and X on a horizontal machine.
double DirectionSignFor(const std::string& maker, const std::string& axis, bool horizontal);

}  // namespace quillon::axis_measurement
