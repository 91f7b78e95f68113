#include "app/results_file_reader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "results/results_json.h"

namespace app {

namespace {

// A results file of 200 points is some tens of kilobytes.
constexpr std::uintmax_t kMostBytes = 16 << 20;

}  // namespace

bool ReadResultsFileText(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
    return false;
  }
  if (std::filesystem::file_size(path, ec) > kMostBytes || ec) {
    error = ec ? ec.message() : "too large for a results file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    error = "cannot be read";
    return false;
  }
  return true;
}

std::optional<LoadedResults> LoadResultsFile(const std::string& who, const std::string& path,
                                             const std::string& mpe_text,
                                             const std::string& rule_text, std::ostream& err,
                                             int& status) {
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
  auto read = ReadResultsFileText(path, text, error) ? results::ParseResultsJson(text, error)
                                                     : std::nullopt;
  if (!read) {
    err << who << ": " << path << ": " << error << "\n";
    status = 1;
    return std::nullopt;
  }
  results::EvaluationOptions options = read->Options();
  if (mpe) options.mpe = mpe;
  if (rule) options.rule = *rule;
  LoadedResults loaded{std::move(read->measurement), {}};
  loaded.evaluation = results::Evaluate(loaded.measurement, options);
  return loaded;
}

}  // namespace app
