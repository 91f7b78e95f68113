// Menu choice 4: describes a new step bar or corrects an existing step bar
// data file, lists it on the report and writes it.
#pragma once

namespace quillon {

class Program;

// Runs the step bar data editor and returns to the menu.
void EditStepBarData(Program& program);

}  // namespace quillon
