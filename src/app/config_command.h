// The operators' "quillon config" command: reads and writes the values
// Quillon takes from the registry (for example Common\DefaultLanguage).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace config {

// `args` are the words after "quillon config", for example
// {"set", "Common", "DefaultLanguage", "1031"}. Returns the exit status.
int RunConfigCommand(const std::vector<std::string>& args, platform::Registry& registry,
                     std::ostream& out, std::ostream& err);

}  // namespace config
