/*
 * Reads a results file under a size bound and re-evaluates it for the results and report commands.
 * ReadResultsFileText turns the outcome of platform::ReadRegularFile into a short reason.
 * LoadResultsFile first checks the MPE and decision rule given on the command line, then reads and
 * parses the file. It evaluates the file with its own options, replacing only those given on the
 * command line.
 */
#include "app/results_file_reader.h"

#include <ostream>

#include "platform/regular_file.h"
#include "results/results_json.h"

namespace app {

namespace {

// A results file of 200 points is some tens of kilobytes.
constexpr std::size_t kMostBytes = 16 << 20;

}  // namespace

bool ReadResultsFileText(const std::string& path, std::string& text, std::string& error) {
  // One open, checked on its handle: a FIFO or device swapped in after a
  // check by name could otherwise block the read.
  int error_number = 0;
  // kMostBytes is 16 << 20, that is 16,777,216 bytes; a larger file ends as kTooLarge.
  switch (platform::ReadRegularFile(path, kMostBytes, text, error_number)) {
    case platform::FileRead::kRead:
      return true;
    case platform::FileRead::kMissing:
      error = "no such file";
      return false;
    case platform::FileRead::kNotRegular:
      error = "not a regular file";
      return false;
    case platform::FileRead::kTooLarge:
      error = "too large for a results file";
      return false;
    case platform::FileRead::kFailed:
      // kFailed falls through to the generic reason below, as does any value not listed.
      break;
  }
  error = "cannot be read";
  return false;
}

std::optional<LoadedResults> LoadResultsFile(const std::string& who, const std::string& path,
                                             const std::string& mpe_text,
                                             const std::string& rule_text, std::ostream& err,
                                             int& status) {
  // Both command-line values are checked before the file is opened, so a usage error is reported
  // with status 2 even when the file is bad as well.
  std::optional<results::Mpe> mpe;
  std::string error;
  if (!mpe_text.empty()) {
    mpe = results::ParseMpe(mpe_text, error);
    if (!mpe) {
      err << who << ": --mpe: " << error << "\n";
      status = 2;
      return std::nullopt;
    }
  }
  std::optional<results::DecisionRule> rule;
  if (!rule_text.empty() && !(rule = results::ParseDecisionRule(rule_text))) {
    err << who << ": --decision must be simple or guarded: '" << rule_text << "'\n";
    status = 2;
    return std::nullopt;
  }
  std::string text;
  // The text is parsed only when it was read; either failure leaves its reason in the one error
  // string.
  auto read = ReadResultsFileText(path, text, error) ? results::ParseResultsJson(text, error)
                                                     : std::nullopt;
  if (!read) {
    err << who << ": " << path << ": " << error << "\n";
    status = 1;
    return std::nullopt;
  }
  // The file's own evaluation options are the base; only values given on the command line replace
  // them.
  results::EvaluationOptions options = read->Options();
  if (mpe) options.mpe = mpe;
  if (rule) options.rule = *rule;
  // The measurement is moved into the result and evaluated there.
  LoadedResults loaded{std::move(read->measurement), {}};
  loaded.evaluation = results::Evaluate(loaded.measurement, options);
  return loaded;
}

}  // namespace app
