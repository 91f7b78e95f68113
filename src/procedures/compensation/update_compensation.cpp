#include "procedures/compensation/update_compensation.h"

#include "program/program.h"

namespace quillon {

// The compensation update is not built yet: the choice returns to the menu.
void UpdateCompensation(Program&) {}

}  // namespace quillon
