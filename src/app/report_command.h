// "quillon report": the calibration report page of a results file, and the
// string table that gives the page its words in the operator's language.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/results_command.h"
#include "results/report_html.h"

namespace platform {
class Platform;
}
namespace texts {
class StringTable;
}

namespace app {

// Activates `table` in the language `locale_id` (0: the registry's
// DefaultLanguage, English when that cannot be read).
void OpenReportTexts(texts::StringTable& table, std::int32_t locale_id);

// The page's words from `table` (which must outlive the result), with the
// decimal comma for German.
results::ReportLanguage ReportLanguageOf(texts::StringTable& table);

// Runs "quillon report FILE.json [--output FILE.html] [--mpe A+L/K]
// [--decision simple|guarded] [--language LCID]" with the arguments after "report". The page goes
// beside the results file with the extension .html unless --output names
// another. Exit status 0, 1 when the file cannot be read or is not a
// results file or the page cannot be written, 2 for a usage error.
int RunReportCommand(const std::vector<std::string>& args, platform::Platform& platform,
                     const FileWriter& write, std::ostream& out, std::ostream& err);

}  // namespace app
