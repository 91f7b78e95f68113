#include "app/results_output.h"

#include <ctime>
#include <filesystem>
#include <ostream>

#include "common/app_error.h"
#include "config/reg_entry.h"
#include "history/database.h"
#include "history/recording.h"
#include "history/store.h"
#include "platform/platform.h"
#include "platform/system_platform.h"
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
  const std::string folder = platform::DataFolder();
  if (folder.empty()) return "quillon-results";
  return (std::filesystem::path(folder) / "results").string();
}

// Now, local time, "YYYY-MM-DDTHH:MM:SS".
std::string LocalDateTime() {
  const std::time_t now = std::time(nullptr);
  char text[32] = "";
  if (const std::tm* local = std::localtime(&now))
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", local);
  return text;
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
  settings.history = history::HistoryLocation(cl.history, registry);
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
                 const quillon::LinearityRecord& finished, std::ostream& console) {
  quillon::LinearityRecord measurement = finished;
  if (measurement.date_time.empty()) measurement.date_time = LocalDateTime();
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
  history::RecordMeasurement(settings.history, measurement, evaluation, console);
}

void CatchUpHistory(const ResultsSettings& settings, std::ostream& console) {
  std::error_code ec;
  if (!std::filesystem::is_directory(settings.folder, ec)) return;
  try {
    const auto store = history::OpenStore(settings.history);
    const int added = history::ImportFolder(*store, settings.folder);
    if (added > 0)
      console << "History: " << added << " earlier results file" << (added == 1 ? "" : "s")
              << " of " << settings.folder << " recorded\n";
  } catch (const history::HistoryError& e) {
    console << "quillon: the history cannot be brought up to date: " << e.what() << '\n';
  }
}

}  // namespace app
