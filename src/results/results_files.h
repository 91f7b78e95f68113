// Writing a measurement's three results files (JSON, CSV, SVG) into a
// folder: names carry the date and time, the axis and the machine model,
// an existing file is never overwritten, and each file appears whole.
#pragma once

#include <string>

#include "results/evaluation.h"
#include "results/measurement.h"
#include "results/result_texts.h"

namespace platform {
class Platform;
}

namespace results {

struct WrittenFiles {
  std::string json, csv, svg;
};

// "2026-12-13_14-05-09_X_B-1206": date and time, axis, machine model, with
// every character that does not belong in a file name replaced by "_".
std::string ResultsBaseName(const LinearityRecord& m);

// Creates `folder` when needed and writes the three files. False with
// `error` (one line) when the folder or a file cannot be written; files
// already written stay.
bool WriteResultsFiles(platform::Platform& platform, const std::string& folder,
                       const LinearityRecord& m, const Evaluation& e, WrittenFiles& written,
                       std::string& error, const ResultTexts& texts = ResultTexts{});

}  // namespace results
