#include "app/results_output.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <ostream>

#include "app/report_command.h"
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
#include "texts/string_table.h"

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

// The local time's offset from UTC now, "+01:00" or "-05:30".
std::string LocalTimeZone() {
  const std::time_t now = std::time(nullptr);
  std::tm local{}, utc{};
  if (const std::tm* l = std::localtime(&now)) local = *l;
  if (const std::tm* u = std::gmtime(&now)) utc = *u;
  // Both broken-down times counted in minutes as if they were on one
  // calendar; the difference is the offset.
  auto minutes = [](const std::tm& t) {
    const long long y = t.tm_year + 1900LL - (t.tm_mon < 2);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long m = t.tm_mon + 1;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.tm_mday - 1;
    const long long days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return days * 1440 + t.tm_hour * 60LL + t.tm_min;
  };
  const long long offset = minutes(local) - minutes(utc);
  // A zone lies within a day of UTC; the bound also keeps the text short.
  const int magnitude = static_cast<int>(std::min(offset < 0 ? -offset : offset, 24LL * 60));
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d:%02d", offset < 0 ? '-' : '+', magnitude / 60,
                magnitude % 60);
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
  settings.language = cl.language;
  settings.csv_decimal_comma = cl.csv_decimal_comma;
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
  if (measurement.date_time.empty()) {
    measurement.date_time = LocalDateTime();
    measurement.time_zone = LocalTimeZone();
  }
  const results::Evaluation evaluation = results::Evaluate(measurement, settings.mpe);
  texts::StringTable texts(platform);
  OpenReportTexts(texts, settings.language);
  results::ResultsFileOptions options;
  options.csv_decimal_separator =
      settings.csv_decimal_comma || platform.DecimalSeparator() == ',' ? ',' : '.';
  options.report = ReportLanguageOf(texts);
  results::WrittenFiles files;
  std::string error;
  if (!results::WriteResultsFiles(platform, settings.folder, measurement, evaluation, options,
                                  files, error)) {
    console << "quillon: the results files were not written: " << error << '\n';
    return;
  }
  console << "quillon: " << measurement.axis << " axis "
          << results::VerdictLine(measurement, evaluation) << "; results in " << files.json << ", "
          << files.csv << ", " << files.svg << ", " << files.html << '\n';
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
