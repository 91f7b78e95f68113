/*
 * Decides where and how finished measurements are kept, then keeps them. ResolveResultsSettings
 * fills ResultsSettings from the command line first, the registry's Common key second and built-in
 * defaults last; the other functions read those settings. KeepResults stamps a measurement with a
 * time and an ID, evaluates it, writes its results files and prints the verdict lines. It then
 * records the measurement in the history, marking the file pending when recording fails, and
 * CatchUpHistory tries pending files again at start. CheckRunAtOnce reports the problems of one
 * run of a measurement in progress, and CorrectionSuggestions gathers one correction per axis.
 */
#include "app/results_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <random>
#include <vector>

#include "app/known_settings.h"
#include "app/report_command.h"
#include "app/uncertainty_inputs.h"
#include "common/app_error.h"
#include "config/reg_entry.h"
#include "history/database.h"
#include "history/pending.h"
#include "history/recording.h"
#include "history/store.h"
#include "platform/platform.h"
#include "platform/system_platform.h"
#include "results/evaluation.h"
#include "results/evaluation_text.h"
#include "results/results_files.h"
#include "results/svg_plot.h"
#include "texts/message_format.h"
#include "texts/string_table.h"

namespace app {

namespace {

// `value` printed with one printf conversion, for the console's numbers.
std::string Printed(const char* format, double value) {
  // snprintf cuts the text at 63 characters and always terminates it, so an outsized number cannot
  // run past the buffer.
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A value under Common, or "" when the key or the value is missing.
std::string CommonValue(platform::Registry& registry, const std::string& name) {
  // An AppError from opening Common or from reading the value becomes "", so callers treat an
  // absent value and an unreadable one alike.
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
  // With no data folder, the results go to "quillon-results", relative to the current directory.
  if (folder.empty()) return "quillon-results";
  return (std::filesystem::path(folder) / "results").string();
}

// 128 random bits as 32 hexadecimal digits: no two measurements share one.
std::string NewMeasurementId() {
  std::random_device random;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    // Each call gives 32 bits as eight hexadecimal digits, and four calls make the 32 digits.
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
    id += part;
  }
  return id;
}

// Now, local time, "YYYY-MM-DDTHH:MM:SS".
std::string LocalDateTime() {
  const std::time_t now = std::time(nullptr);
  // Stays "" when localtime fails.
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
    // Counts days from a fixed origin with the year starting in March, so February's leap day
    // falls at the year's end. For January, y is the previous year and doy is 306.
    const long long y = t.tm_year + 1900LL - (t.tm_mon < 2);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long m = t.tm_mon + 1;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.tm_mday - 1;
    const long long days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return days * 1440 + t.tm_hour * 60LL + t.tm_min;
  };
  // The day count keeps the difference right across midnight: local 00:30 on 1 January against UTC
  // 23:30 on 31 December gives 60 minutes, printed as "+01:00".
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
                            ResultsSettings& settings, std::string& error, std::ostream& console) {
  // A registry value that cannot be used, or "" when there is none.
  auto usable = [&](const std::string& name, const char* instead) {
    const std::string text = CommonValue(registry, name);
    std::string why;
    if (text.empty() || CheckSetting("Common", name, text, why)) return text;
    console << "quillon: the registry value Common\\" << name << " is not used (" << why << "); "
            << instead << '\n';
    return std::string();
  };
  // The folder comes from the command line first, then the registry, then the default.
  settings.folder = cl.results;
  if (settings.folder.empty())
    settings.folder = usable("ResultsDirectory", "the results files go to the default folder");
  if (settings.folder.empty()) settings.folder = DefaultResultsFolder();
  settings.history = history::HistoryLocation(cl.history, registry);
  std::string rule = cl.decision;
  // With no rule from either source, settings.rule keeps the value it came in with.
  if (rule.empty()) rule = usable("DecisionRule", "simple acceptance applies");
  if (!rule.empty()) {
    const auto parsed = results::ParseDecisionRule(rule);
    if (!parsed) {
      error = "--decision: the decision rule must be simple or guarded: '" + rule + "'";
      return false;
    }
    settings.rule = *parsed;
  }
  if (!ReadRegistryInputs(registry, settings.uncertainty, error)) return false;
  // Reset first, so a limit from an earlier call does not linger when the registry has none.
  settings.plausibility_limit_um.reset();
  if (const std::string limit = CommonValue(registry, "PlausibilityLimit"); !limit.empty()) {
    double value = 0;
    // The whole text must be a number: from_chars stops "5um" at "u", so it is refused. The test
    // !(value > 0) also refuses NaN, and isfinite refuses infinity.
    const auto [end, ec] = std::from_chars(limit.data(), limit.data() + limit.size(), value);
    if (ec != std::errc() || end != limit.data() + limit.size() || !(value > 0) ||
        !std::isfinite(value)) {
      error = "the registry value Common\\PlausibilityLimit must be a number of um above 0: '" +
              limit + "'";
      return false;
    }
    settings.plausibility_limit_um = value;
  }
  settings.language = cl.language;
  settings.csv_decimal_comma = cl.csv_decimal_comma;
  settings.mpe.reset();
  if (cl.mpe.empty()) {
    const std::string mpe = usable("LinearityMpe", "the measurement goes on without a verdict");
    // Without a registry MPE the call still succeeds, and the measurement then gets no verdict.
    if (!mpe.empty()) settings.mpe = results::ParseMpe(mpe, error);
    return true;
  }
  // An MPE on the command line that does not parse fails the call, with its reason prefixed by
  // "--mpe: ".
  settings.mpe = results::ParseMpe(cl.mpe, error);
  if (!settings.mpe) error = "--mpe: " + error;
  return settings.mpe.has_value();
}

void KeepResults(platform::Platform& platform, const ResultsSettings& settings,
                 const quillon::LinearityRecord& finished, std::ostream& console,
                 const results::ResultTexts& texts, CorrectionSuggestions* suggestions) {
  // Works on a copy, so the caller's record gets none of the stamps.
  quillon::LinearityRecord measurement = finished;
  // Date and time zone are stamped together, and only when the record has no date; a date already
  // given keeps whatever zone came with it.
  if (measurement.date_time.empty()) {
    measurement.date_time = LocalDateTime();
    measurement.time_zone = LocalTimeZone();
  }
  if (measurement.measurement_id.empty()) measurement.measurement_id = NewMeasurementId();
  results::EvaluationOptions evaluation_options{settings.mpe, settings.rule, settings.uncertainty,
                                                settings.plausibility_limit_um};
  std::string problem;
  // Per-bar inputs from the measurement's data file refine the uncertainty; when they cannot be
  // read, the evaluation goes on with the settings' inputs alone.
  if (!ReadBarInputs(measurement.data_file, evaluation_options.uncertainty, problem))
    console << "quillon: " << problem << "; the uncertainty is computed without that file\n";
  const results::Evaluation evaluation = results::Evaluate(measurement, evaluation_options);
  // suggestions may be null when no corrections are being gathered.
  if (suggestions) suggestions->Add(measurement, evaluation);
  texts::StringTable table(platform);
  OpenReportTexts(table, settings.language);
  results::ResultsFileOptions options;
  // The CSV takes a decimal comma when the command line asks for one or when the platform's own
  // separator is a comma.
  options.csv_decimal_separator =
      settings.csv_decimal_comma || platform.DecimalSeparator() == ',' ? ',' : '.';
  options.report = ReportLanguageOf(table);
  options.texts = texts;
  results::WrittenFiles files;
  std::string error;
  const bool written = results::WriteResultsFiles(platform, settings.folder, measurement,
                                                  evaluation, options, files, error);
  if (written) {
    console << "quillon: "
            << texts::FillText(texts.results_line, measurement.axis,
                               results::VerdictLine(measurement, evaluation, texts),
                               files.json + ", " + files.csv + ", " + files.svg + ", " + files.html,
                               "", "")
            << '\n';
  } else {
    console << "quillon: "
            << texts::FillText(texts.files_not_written, measurement.axis,
                               results::VerdictLine(measurement, evaluation, texts), error, "", "")
            << '\n';
  }
  // An invalid evaluation shows its first reason and, if there are more, how many others: four
  // reasons print the first one and "3".
  if (!evaluation.valid())
    console << "quillon: "
            << texts::FillText1(texts.invalid_line, evaluation.invalid_reasons.front())
            << (evaluation.invalid_reasons.size() > 1
                    ? texts::FillText1(texts.and_more,
                                       std::to_string(evaluation.invalid_reasons.size() - 1))
                    : std::string())
            << '\n';
  console << "quillon: " << results::UncertaintyLine(measurement, evaluation, texts) << '\n';
  console << "quillon: " << results::CorrectionLine(measurement, evaluation, texts) << '\n';
  // The history records the measurement whether or not its files could be
  // written: each keeps it when the other cannot.
  const bool kept = !files.json.empty();
  const bool recorded =
      history::RecordMeasurement(settings.history, measurement, evaluation, console, kept, texts)
          .has_value();
  std::string why;
  // A kept file that did not reach the history is marked pending for CatchUpHistory; a failure to
  // mark it is only reported.
  if (kept && !recorded && !history::MarkPending(files.json, why))
    console << "quillon: " << texts::FillText(texts.not_marked, files.json, why, "", "", "")
            << '\n';
  // A folder that keeps the list of pending files needs no search at start.
  if (kept && recorded && !history::KeepsPendingList(settings.folder))
    history::StartPendingList(settings.folder, why);
}

void CheckRunAtOnce(const ResultsSettings& settings, const quillon::LinearityRecord& so_far,
                    std::int32_t run, std::ostream& console, const results::ResultTexts& texts) {
  // PlausibilityLimitUm derives the limit from the record so far and the configured limit, which
  // may be absent.
  const double limit = results::PlausibilityLimitUm(so_far, settings.plausibility_limit_um);
  const auto reasons = results::CheckRun(so_far, run, limit);
  // A wrong face spoils every point after it: the first few reasons say what
  // happened, the results files keep them all.
  constexpr std::size_t kShown = 3;
  const std::string run_number = std::to_string(run);
  // With seven reasons, the first three are printed, then more_like_these with the run number and
  // "4", then run_spoilt.
  for (std::size_t i = 0; i < reasons.size() && i < kShown; ++i)
    console << "quillon: " << texts::FillText1(texts.invalid_reason, reasons[i]) << '\n';
  if (reasons.size() > kShown)
    console << "quillon: "
            << texts::FillText(texts.more_like_these, run_number,
                               std::to_string(reasons.size() - kShown), "", "", "")
            << '\n';
  if (!reasons.empty())
    console << "quillon: " << texts::FillText1(texts.run_spoilt, run_number) << '\n';
  // Flushed so the operator sees these lines before the measurement goes on.
  console.flush();
}

void CorrectionSuggestions::Add(const quillon::LinearityRecord& m, const results::Evaluation& e) {
  // Only measurements that suggest a correction are kept, one per axis; a later one for the same
  // axis replaces the earlier one.
  if (!results::SuggestsCorrection(m, e)) return;
  by_axis_[m.axis] = {results::CorrectionFactor(e), e.scale_error_um_per_m, m.date_time};
}

void CorrectionSuggestions::Show(const std::array<double, 3>& current, std::ostream& console,
                                 const results::ResultTexts& texts) const {
  const char* const axes[] = {"X", "Y", "Z"};
  // Always shown in the order X, Y, Z; an entry in by_axis_ under any other axis name is never
  // shown.
  for (std::size_t i = 0; i < 3; ++i) {
    const auto it = by_axis_.find(axes[i]);
    if (it == by_axis_.end()) continue;
    const Suggestion& s = it->second;
    const std::string source =
        texts::FillText(texts.suggestion_source, Printed("%.3f", s.scale_error_um_per_m), axes[i],
                        s.date_time, "", "");
    console << "quillon: "
            << texts::FillText(texts.suggested_value, axes[i],
                               Printed("%.10f", s.factor * current[i]), Printed("%.8f", s.factor),
                               Printed("%.10f", current[i]), source)
            << '\n';
  }
}

void CatchUpHistory(const ResultsSettings& settings, std::ostream& console) {
  std::error_code ec;
  // A missing results folder means there is nothing to catch up, and nothing is printed.
  if (!std::filesystem::is_directory(settings.folder, ec)) return;
  // Only the files whose recording failed are tried again; a folder of an
  // older Quillon, which kept no such list, is gone through once.
  const bool listed = history::KeepsPendingList(settings.folder);
  std::vector<std::string> paths;
  try {
    paths =
        listed ? history::PendingFiles(settings.folder) : history::ResultsFilesIn(settings.folder);
  } catch (const history::HistoryError& e) {
    console << "quillon: the history cannot be brought up to date: " << e.what() << '\n';
    return;
  }
  std::string why;
  if (paths.empty()) {
    // A folder without a list and without results files still gets its list, so the next start
    // reads the list instead of searching.
    if (!listed) history::StartPendingList(settings.folder, why);
    return;
  }
  history::ImportReport report;
  try {
    const auto store = history::OpenStore(settings.history);
    // A HistoryError from opening the store or importing returns before the list is started, so a
    // folder without a list is gone through again at the next start.
    report = history::ImportFiles(*store, paths);
  } catch (const history::HistoryError& e) {
    console << "quillon: the history cannot be brought up to date: " << e.what()
            << "; the results files wait for the next start\n";
    return;
  }
  if (report.added > 0)
    console << "History: " << report.added << " earlier results file"
            << (report.added == 1 ? "" : "s") << " of " << settings.folder << " recorded\n";
  for (const history::Refused& r : report.refused) {
    console << "quillon: " << r.path << " is not in the history: " << r.reason << '\n';
    // A file that is gone is not waited for.
    if (!std::filesystem::exists(std::filesystem::symlink_status(r.path, ec)))
      history::ClearPending(r.path);
  }
  // After a full pass the folder gets its list, so later starts try only the pending files.
  if (!listed) history::StartPendingList(settings.folder, why);
}

}  // namespace app
