// The listing of the step bar data on the report: the maker, every certified
// face position and the two reference point tables, in fixed columns.
#pragma once

namespace quillon {

class Program;

// Writes the listing of program.step_bar through "~7" report lines; changes
// nothing.
void ListStepBarData(Program& program);

}  // namespace quillon
