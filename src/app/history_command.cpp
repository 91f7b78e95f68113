/*
 * Runs "quillon history" with CLI11: RunHistoryCommand declares the list, trend, show and import
 * subcommands, which all fill one Options record, then parses the words and checks the axis and
 * --since. Only after that does it open the store named by --history, the registry or the default,
 * and hand it to the helper of the subcommand that was parsed. List prints an aligned table. Trend
 * and Show print text and pass any SVG, CSV or JSON asked for to the FileWriter through WriteFile.
 * Import records files and folders one at a time. HistoryError from opening or using the store
 * gives status 1, and a parse error gives 2.
 */
#include "app/history_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "history/date_time.h"
#include "history/recording.h"
#include "history/trend.h"
#include "history/trend_report.h"
#include "results/evaluation_text.h"
#include "results/results_csv.h"
#include "results/svg_plot.h"

namespace app {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Shared by every subcommand's options; only the fields of the subcommand that was parsed are
// meaningful.
struct Options {
  std::string location;
  history::Filter filter;
  std::int64_t id = 0;
  std::string svg, csv, json;
  std::vector<std::string> files;
};

// Writes a file the command was asked for; false, with the reason on `err`,
// when it could not.
bool WriteFile(const FileWriter& write, const std::string& path, const std::string& text,
               std::ostream& err) {
  std::string error;
  if (write(path, text, error)) return true;
  err << "quillon history: " << error << "\n";
  return false;
}

std::string Fixed(double v, int width) {
  char buffer[64];
  // Right-aligned in `width` columns with three decimals; for example, Fixed(12.5, 9) gives "
  // 12.500".
  std::snprintf(buffer, sizeof buffer, "%*.3f", width, v);
  return buffer;
}

std::string Padded(std::string text, std::size_t width) {
  // Pads on the right and never shortens, so a longer text is kept whole and pushes the rest of
  // the line along.
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

int List(history::Store& store, const history::Filter& filter, std::ostream& out) {
  const auto rows = store.List(filter);
  if (rows.empty()) {
    // "that match" is added only when some filter was given, so an empty store and an empty
    // selection read differently.
    out << "No measurements in " << store.Description()
        << (filter.machine.empty() && filter.axis.empty() && filter.since.empty() ? ""
                                                                                  : " that match")
        << ".\n";
    return kOk;
  }
  // The machine column is at least as wide as its "Machine" heading and widens to the longest key,
  // so the columns stay aligned.
  std::size_t machine_width = 7;
  for (const auto& r : rows) machine_width = std::max(machine_width, r.machine_key.size());
  out << "     ID  Date and time        " << Padded("Machine", machine_width)
      << "  Axis   Range um  Scale um/m  Verdict\n";
  for (const auto& r : rows) {
    char id[24];
    // The ID is right-aligned in 7 columns, the width of the "     ID" heading.
    std::snprintf(id, sizeof id, "%7lld", static_cast<long long>(r.id));
    std::string line = std::string(id) + "  " + r.date_time + "  " +
                       Padded(r.machine_key, machine_width) + "  " + Padded(r.axis, 4) +
                       Fixed(r.range_um, 9) + Fixed(r.scale_error_um_per_m, 12) + "  " +
                       (r.verdict.empty() ? "no MPE" : r.verdict);
    out << line << "\n";
  }
  return kOk;
}

int Trend(history::Store& store, const Options& o, const FileWriter& write, std::ostream& out,
          std::ostream& err) {
  const auto summaries = store.Trend(o.filter.machine, o.filter.axis);
  if (summaries.empty()) {
    err << "quillon history: no measurements of the " << o.filter.axis << " axis of machine "
        << o.filter.machine << " in " << store.Description() << "\n";
    return kFailed;
  }
  const auto trend = history::ComputeTrend(summaries);
  out << history::TrendTable(o.filter.machine, o.filter.axis, trend);
  bool ok = true;
  // The call comes before "&& ok" so that each requested file is still attempted after an earlier
  // one failed; the failure shows only in the final status.
  if (!o.svg.empty())
    ok = WriteFile(write, o.svg, history::TrendPlotSvg(o.filter.machine, o.filter.axis, trend),
                   err) &&
         ok;
  if (!o.csv.empty()) ok = WriteFile(write, o.csv, history::TrendCsv(trend), err) && ok;
  return ok ? kOk : kFailed;
}

int Show(history::Store& store, const Options& o, const FileWriter& write, std::ostream& out,
         std::ostream& err) {
  const auto stored = store.Show(o.id);
  if (!stored) {
    err << "quillon history: no measurement " << o.id << " in " << store.Description() << "\n";
    return kFailed;
  }
  // The measurement is printed even when a file asked for cannot be written.
  out << "Measurement " << o.id << ", recorded " << stored->recorded_at << "\n"
      << results::EvaluationText(stored->measurement, stored->evaluation);
  bool ok = true;
  if (!o.json.empty()) ok = WriteFile(write, o.json, stored->results_json, err) && ok;
  if (!o.svg.empty())
    ok = WriteFile(write, o.svg, results::DeviationPlotSvg(stored->measurement, stored->evaluation),
                   err) &&
         ok;
  if (!o.csv.empty())
    ok = WriteFile(write, o.csv, results::ResultsCsv(stored->measurement), err) && ok;
  return ok ? kOk : kFailed;
}

int Import(history::Store& store, const std::vector<std::string>& files, std::ostream& out,
           std::ostream& err) {
  // Every file is tried; the command fails at the end when one was refused.
  int status = kOk;
  const auto refuse = [&](const std::string& path, const std::string& reason) {
    err << "quillon history: " << path << ": " << reason << "\n";
    status = kFailed;
  };
  for (const std::string& file : files) {
    try {
      std::error_code ec;
      // The error_code overload keeps an unreadable path from throwing here; it is then treated as
      // a file, and the import reports it.
      if (std::filesystem::is_directory(file, ec)) {
        const auto report = history::ImportFolder(store, file);
        for (const auto& r : report.refused) refuse(r.path, r.reason);
        out << file << ": " << report.added << " results file" << (report.added == 1 ? "" : "s")
            << " added\n";
        continue;
      }
      const auto recorded = history::ImportResultsFile(store, file);
      out << file << ": "
          << (recorded.added ? "recorded as measurement " : "already recorded as measurement ")
          << recorded.id << "\n";
    } catch (const history::HistoryUnavailable& e) {
      err << "quillon history: " << e.what() << "\n";
      return kFailed;
    } catch (const history::HistoryError& e) {
      err << "quillon history: " << e.what() << "\n";
      status = kFailed;
    }
  }
  return status;
}

}  // namespace

int RunHistoryCommand(const std::vector<std::string>& args, platform::Registry& registry,
                      const FileWriter& write, std::ostream& out, std::ostream& err) {
  Options o;
  CLI::App app("The calibration history: every recorded measurement per machine and axis.",
               "quillon history");
  app.allow_windows_style_options(false);  // "/path" is a file on every system
  // Exactly one subcommand must be given, so Import is the only case left after list, trend and
  // show.
  app.require_subcommand(1);
  app.add_option("--history", o.location,
                 "the history: an SQLite file or postgresql://... (default: the registry value "
                 "Common\\HistoryDatabase, else $XDG_DATA_HOME/quillon/history.db)");
  // Lets --history also be given after the subcommand name; the subcommand passes it up to this
  // app.
  app.fallthrough();

  auto* list = app.add_subcommand("list", "one line per measurement, oldest first");
  list->add_option("--machine", o.filter.machine, "the machine key");
  list->add_option("--axis", o.filter.axis, "X, Y or Z");
  list->add_option("--since", o.filter.since, "YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS");

  auto* trend = app.add_subcommand(
      "trend", "range and scale error over time, with the control band mean +/- 3 sigma");
  trend->add_option("--machine", o.filter.machine, "the machine key")->required();
  trend->add_option("--axis", o.filter.axis, "X, Y or Z")->required();
  trend->add_option("--svg", o.svg, "write the trend plot (SVG) to this file");
  trend->add_option("--csv", o.csv, "write the trend (CSV) to this file");

  auto* show = app.add_subcommand("show", "one measurement with its evaluation");
  show->add_option("id", o.id, "the measurement's ID (see list)")->required();
  show->add_option("--json", o.json, "write its results file (JSON) again");
  show->add_option("--svg", o.svg, "write its deviation plot (SVG)");
  show->add_option("--csv", o.csv, "write its points (CSV)");

  auto* import = app.add_subcommand("import", "record results files (or folders of them)");
  import->add_option("files", o.files, "results files (.json) or folders")->required();

  // An unknown first word gets its own message with the help text. Words that start with '-' are
  // left to CLI11.
  if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
    const auto& commands = app.get_subcommands({});
    if (std::none_of(commands.begin(), commands.end(),
                     [&](const CLI::App* c) { return c->get_name() == args[0]; })) {
      err << "quillon history: unknown command \"" << args[0] << "\"\n" << app.help();
      return kUsage;
    }
  }
  // CLI11's vector overload of parse takes the arguments in reverse order, so they are reversed
  // before it is called.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kOk;
  } catch (const CLI::ParseError& e) {
    err << "quillon history: " << e.what() << "\n" << app.help();
    return kUsage;
  }

  // The axis is raised to upper case, so "x" is accepted; it may stay empty, as list does not
  // require it.
  for (char& c : o.filter.axis) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!o.filter.axis.empty() && o.filter.axis != "X" && o.filter.axis != "Y" &&
      o.filter.axis != "Z") {
    err << "quillon history: the axis must be X, Y or Z, not \"" << o.filter.axis << "\"\n";
    return kUsage;
  }
  // Both checks run before the store is opened, so a wrong command line never touches the history.
  if (!o.filter.since.empty() && !history::IsDate(o.filter.since) &&
      !history::IsDateTime(o.filter.since)) {
    err << "quillon history: --since takes YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS, not \""
        << o.filter.since << "\"\n";
    return kUsage;
  }

  try {
    // Opening can throw HistoryError, which the handler below turns into status 1.
    auto store = history::OpenStore(history::HistoryLocation(o.location, registry));
    if (list->parsed()) return List(*store, o.filter, out);
    if (trend->parsed()) return Trend(*store, o, write, out, err);
    if (show->parsed()) return Show(*store, o, write, out, err);
    return Import(*store, o.files, out, err);
  } catch (const history::HistoryError& e) {
    err << "quillon history: " << e.what() << "\n";
    return kFailed;
  }
}

}  // namespace app
