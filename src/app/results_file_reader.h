// Reading a results file for the commands that take one: its text, with a
// bound on its size that a damaged or wrong file cannot get past, read back
// and evaluated against its own MPE or one given on the command line.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "program/linearity_record.h"
#include "results/evaluation.h"

namespace app {

// False with `error` for a missing file, a folder, a file too large to be a
// results file, or one that cannot be read.
bool ReadResultsFileText(const std::string& path, std::string& text, std::string& error);

struct LoadedResults {
  quillon::LinearityRecord measurement;
  results::Evaluation evaluation;
};

// Reads the results file `path` and evaluates it again with the file's own
// MPE, decision rule, uncertainty inputs and plausibility limit, except
// for the MPE `mpe_text` ("A+L/K") and the rule `rule_text` ("simple" or
// "guarded") when they are given. nullopt after one line on `err`
// beginning with `who` ("quillon report"), with `status` 2 for a malformed
// MPE or rule and 1 for a file that cannot be read or is not a results file.
std::optional<LoadedResults> LoadResultsFile(const std::string& who, const std::string& path,
                                             const std::string& mpe_text,
                                             const std::string& rule_text, std::ostream& err,
                                             int& status);

}  // namespace app
