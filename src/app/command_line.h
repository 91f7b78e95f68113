// The `quillon` command line: options, the machine key, and the usage text.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  std::string machine_key;  // "" when none was given
  std::string answers;      // operator script; "" for the terminal
  std::string transcript;
  std::string report;
  std::string ipp_log;  // every I++ DME line of a machine link
  std::int32_t language = 1033;
  std::string results;             // folder of the results files; "" for the default
  std::string mpe;                 // "A+L/K"; "" for the registry's or none
  std::string decision;            // "simple" or "guarded"; "" for the registry's or simple
  std::string history;             // the history database; "" for the registry's or the default
  bool csv_decimal_comma = false;  // semicolons and decimal commas in the results CSV
  std::string host;  // "simulator" or "system" forces that host; "" chooses by the key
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

// Opens the operator script at `path` into `in`; false with `error` set when
// it cannot be opened or is a folder (whose lines would only "run out").
// A pipe is taken: a script may come from another program.
bool OpenOperatorScript(const std::string& path, std::ifstream& in, std::string& error);

}  // namespace app
