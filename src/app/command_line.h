// The `quillon` command line: options, the machine key, and the usage text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  std::string machine_key;  // "" when none was given
  std::string answers;      // operator script; "" for the terminal
  std::string transcript;
  std::string report;
  std::int32_t language = 1033;
  std::string results;  // folder of the results files; "" for the default
  std::string mpe;      // "A+L/K"; "" for the registry's or none
  bool started_by_host = false;
  bool help = false;
  bool version = false;
};

// Parses the arguments after the program name; nullopt with `error` set for
// an unknown option, a missing or malformed value, a malformed MPE or a
// second machine key.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

std::string UsageText();

}  // namespace app
