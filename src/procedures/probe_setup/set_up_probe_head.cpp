#include "procedures/probe_setup/set_up_probe_head.h"

#include "program/program.h"

namespace quillon {

// The probe head set-up is not built yet: the choice returns to the menu.
void SetUpProbeHead(Program&) {}

}  // namespace quillon
