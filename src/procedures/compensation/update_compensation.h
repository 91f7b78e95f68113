// Menu choice 3: reads the controller's axis correction record, takes the
// operator's new values and writes them back.
#pragma once

namespace quillon {

class Program;

// Runs the compensation update and returns to the menu.
void UpdateCompensation(Program& program);

}  // namespace quillon
