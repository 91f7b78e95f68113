// Where the inputs of a measurement's uncertainty come from: the registry
// key Uncertainty (the lab's values) and a small file beside the bar's data
// file (the bar's own values, "name = value" lines), over the defaults.
#pragma once

#include <string>

#include "results/uncertainty.h"

namespace platform {
class Registry;
}

namespace app {

// Sets every input that the registry key Uncertainty holds a value for.
// False with `error` for an unknown or malformed value.
bool ReadRegistryInputs(platform::Registry& registry, results::UncertaintyInputs& inputs,
                        std::string& error);

// The inputs file of a bar data file: the same path with ".unc" in place of
// its extension ("moore20.dat" -> "moore20.unc").
std::string BarInputsPath(const std::string& data_file);

// Sets the inputs the bar's inputs file names. A missing file sets nothing
// and is no error; false with `error` (path, line and why) for a line that
// cannot be read, and the inputs then stay as they were.
bool ReadBarInputs(const std::string& data_file, results::UncertaintyInputs& inputs,
                   std::string& error);

}  // namespace app
