// Menu choice 1: measures the linearity of one machine axis against a step
// bar and reports each gauge face's deviation.
#pragma once

namespace quillon {

class Program;

// Runs the axis measurement and returns to the menu.
void MeasureAxisLinearity(Program& program);

}  // namespace quillon
