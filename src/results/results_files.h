// Writing a measurement's results files (JSON, CSV, SVG and the HTML
// report) into a folder: names carry the date and time, the axis and the machine model,
// an existing file is never overwritten, and each file appears whole.
#pragma once

#include <optional>
#include <string>

#include "results/evaluation.h"
#include "results/measurement.h"
#include "results/report_html.h"
#include "results/result_texts.h"

namespace platform {
class Platform;
}

namespace results {

struct WrittenFiles {
  std::string json, csv, svg, html;  // html "" when no report was asked for
};

struct ResultsFileOptions {
  char csv_decimal_separator = '.';      // ',' for a semicolon-separated CSV
  std::optional<ReportLanguage> report;  // the HTML report's language; none: no report
  ResultTexts texts;                     // the plot's words in the operator's language
};

// "2026-12-13_14-05-09_X_B-1206": date and time, axis, machine model, with
// every character that does not belong in a file name replaced by "_".
std::string ResultsBaseName(const LinearityRecord& m);

// Creates `folder` when needed and writes the files under one stem, each
// name claimed exclusively: a file that appears meanwhile (another Quillon
// finishing in the same second, a planted link) is never replaced. False with
// `error` (one line) when the folder or a file cannot be written; files
// already written stay.
bool WriteResultsFiles(platform::Platform& platform, const std::string& folder,
                       const LinearityRecord& m, const Evaluation& e,
                       const ResultsFileOptions& options, WrittenFiles& written,
                       std::string& error);

}  // namespace results
