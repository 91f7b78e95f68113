#include "procedures/axis_measurement/measure_axis_linearity.h"

#include "program/program.h"

namespace quillon {

// The measurement is not built yet: the choice returns to the menu at once.
void MeasureAxisLinearity(Program&) {}

}  // namespace quillon
