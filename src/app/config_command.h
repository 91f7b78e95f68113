// The operators' "quillon config" command: reads and writes the values
// Quillon takes from the registry (for example Common\DefaultLanguage).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace config {

// Judges a value before "set" writes it: false with the reason for a value
// that Quillon could not use (key, value name, text, why).
using SettingCheck =
    std::function<bool(const std::string&, const std::string&, const std::string&, std::string&)>;

// `args` are the words after "quillon config", for example
// {"set", "Common", "DefaultLanguage", "1031"}. Returns the exit status.
int RunConfigCommand(const std::vector<std::string>& args, platform::Registry& registry,
                     std::ostream& out, std::ostream& err, const SettingCheck& check = nullptr);

}  // namespace config
