#include "procedures/bar_editor/edit_step_bar_data.h"

#include "program/program.h"

namespace quillon {

// The step bar data editor is not built yet: the choice returns to the menu.
void EditStepBarData(Program&) {}

}  // namespace quillon
