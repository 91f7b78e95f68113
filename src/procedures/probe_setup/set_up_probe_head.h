// Menu choice 2: turns the probe head to the angles the operator gives and
// calibrates the probe on the reference sphere.
#pragma once

#include <string>

namespace quillon {

class Program;

// Runs the probe head set-up and returns to the menu.
void SetUpProbeHead(Program& program);

// An angle as the "M9" command carries it: "." as the decimal point
// whatever the regional settings, no decimal part for a whole number, a
// leading zero before the point of a fraction below 1 (0.5, -0.5), at most
// 15 significant digits: 90, -45, 7.5, 0.25.
std::string AngleText(double degrees);

}  // namespace quillon
