// "quillon history": the calibration history from the command line: list
// the measurements, show one's trend with its control band (table, SVG,
// CSV), show one measurement whole, and import results files.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/results_command.h"
#include "platform/registry.h"

namespace app {

// `args` are the words after "quillon history", for example
// {"trend", "--machine", "cmm-7", "--axis", "X"}. The history is the one
// named by --history, else by the registry value Common\HistoryDatabase,
// else the default file. Returns the exit status: 0, 1 when something could
// not be done, 2 for a command line that is wrong. The files it is asked for
// (plots, CSV, a results file) are written whole or not at all by `write`.
int RunHistoryCommand(const std::vector<std::string>& args, platform::Registry& registry,
                      const FileWriter& write, std::ostream& out, std::ostream& err);

}  // namespace app
