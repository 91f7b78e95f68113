// The machine profiles built into the simulator, by name, as profile text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sim {

const std::vector<std::pair<std::string, std::string>>& BuiltInProfiles();

}  // namespace sim
