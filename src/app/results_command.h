// "quillon results": reads a results file back, prints its evaluation and
// writes its plot or CSV again, for example against another MPE.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Writes a file whole or not at all; false with the reason.
using FileWriter =
    std::function<bool(const std::string& path, const std::string& content, std::string& error)>;

// Runs "quillon results FILE.json [--mpe A+L/K] [--svg FILE] [--csv FILE]
// [--csv-decimal-comma]" with the arguments after "results". Exit status 0, 1 when the file cannot
// be read or is not a results file (or an output cannot be written), 2 for
// a usage error.
int RunResultsCommand(const std::vector<std::string>& args, const FileWriter& write,
                      std::ostream& out, std::ostream& err);

}  // namespace app
