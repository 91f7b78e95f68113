// Menu choice 2: turns the probe head to the angles the operator gives and
// calibrates the probe on the reference sphere.
#pragma once

namespace quillon {

class Program;

// Runs the probe head set-up and returns to the menu.
void SetUpProbeHead(Program& program);

}  // namespace quillon
