#include "app/results_output.h"

#include <cstdlib>
#include <ostream>

#include "common/app_error.h"
#include "config/reg_entry.h"
#include "platform/platform.h"
#include "results/evaluation.h"
#include "results/results_files.h"
#include "results/svg_plot.h"

namespace app {

namespace {

// A value under Common, or "" when the key or the value is missing.
std::string CommonValue(platform::Registry& registry, const std::string& name) {
  config::RegEntry entry(registry);
  try {
    entry.OpenKey("Common");
    return entry.GetString(name);
  } catch (const common::AppError&) {
    return "";
  }
}

std::string DefaultResultsFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/quillon/results";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/quillon/results";
  return "quillon-results";
}

}  // namespace

bool ResolveResultsSettings(const CommandLine& cl, platform::Registry& registry,
                            ResultsSettings& settings, std::string& error) {
  settings.folder = cl.results;
  if (settings.folder.empty()) settings.folder = CommonValue(registry, "ResultsDirectory");
  if (settings.folder.empty()) settings.folder = DefaultResultsFolder();
  std::string mpe = cl.mpe;
  std::string source = "--mpe";
  if (mpe.empty()) {
    mpe = CommonValue(registry, "LinearityMpe");
    source = "the registry value Common\\LinearityMpe";
  }
  settings.mpe.reset();
  if (mpe.empty()) return true;
  std::string why;
  settings.mpe = results::ParseMpe(mpe, why);
  if (!settings.mpe) {
    error = source + ": " + why;
    return false;
  }
  return true;
}

void KeepResults(platform::Platform& platform, const ResultsSettings& settings,
                 const quillon::LinearityRecord& measurement, std::ostream& console) {
  const results::Evaluation evaluation = results::Evaluate(measurement, settings.mpe);
  results::WrittenFiles files;
  std::string error;
  if (!results::WriteResultsFiles(platform, settings.folder, measurement, evaluation, files,
                                  error)) {
    console << "quillon: the results files were not written: " << error << '\n';
    return;
  }
  console << "quillon: " << measurement.axis << " axis "
          << results::VerdictLine(measurement, evaluation) << "; results in " << files.json << ", "
          << files.csv << ", " << files.svg << '\n';
}

}  // namespace app
