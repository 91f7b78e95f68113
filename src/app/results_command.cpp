/*
 * Prints the evaluation of a results file and, on request, writes its deviation plot and CSV
 * again. RunResultsCommand parses the options and hands the file, MPE and rule to LoadResultsFile.
 * It prints a summary through PrintEvaluation, then writes each output named on the command line
 * with the caller's FileWriter. The exit status is 2 for a usage error or a malformed MPE or rule,
 * 1 for a file that cannot be read or an output that cannot be written, otherwise 0.
 */
#include "app/results_command.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "app/results_file_reader.h"
#include "results/evaluation.h"
#include "results/evaluation_text.h"
#include "results/results_csv.h"
#include "results/svg_plot.h"
#include "texts/number_format.h"

namespace app {

namespace {

constexpr int kOk = 0, kFailed = 1, kUsage = 2;

// Two decimals with a decimal point whatever the locale, then " um", so the console text does not
// change with the system's settings.
std::string Um(double value) { return texts::FormatNumber(value, "0.00", '.') + " um"; }

void PrintEvaluation(const quillon::LinearityRecord& m, const results::Evaluation& e,
                     std::ostream& out) {
  out << m.axis << " axis of " << m.machine_model << " (" << m.machine_key << "), " << m.date_time
      << ": " << m.points.size() << " points, " << m.run_count
      << (m.run_count == 1 ? " run" : " runs") << "\n";
  out << "  range of the means:     " << Um(e.range_um) << "\n";
  out << "  scale error:            " << texts::FormatNumber(e.scale_error_um_per_m, "0.00", '.')
      << " um/m (intercept " << Um(e.intercept_um) << ")\n";
  out << "  largest residual:       " << Um(e.max_residual_um) << "\n";
  // The repeatability line appears only when the evaluation has a value for it.
  if (e.repeatability_um) out << "  repeatability:          " << Um(*e.repeatability_um) << "\n";
  out << "  verdict:                " << results::VerdictLine(m, e) << "\n";
  out << "  uncertainty:            " << results::UncertaintyLine(m, e) << "\n";
  out << "  correction:             " << results::CorrectionLine(m, e) << "\n";
}

}  // namespace

int RunResultsCommand(const std::vector<std::string>& args, const FileWriter& write,
                      std::ostream& out, std::ostream& err) {
  std::string file, mpe_text, svg, csv, rule_text;
  bool decimal_comma = false;
  CLI::App cli;
  cli.set_help_flag();
  cli.allow_windows_style_options(false);  // "/path" is a file on every system
  cli.add_option("file", file)->required();
  cli.add_option("--mpe", mpe_text);
  cli.add_option("--svg", svg);
  cli.add_option("--csv", csv);
  cli.add_option("--decision", rule_text);
  // disable_flag_override makes CLI11 refuse a value given to the flag, as in
  // --csv-decimal-comma=false.
  cli.add_flag("--csv-decimal-comma", decimal_comma)->disable_flag_override();
  try {
    cli.parse(std::vector<std::string>(args.rbegin(), args.rend()));
  } catch (const CLI::ParseError& e) {
    err << "quillon results: " << e.what()
        << "\nusage: quillon results FILE.json [--mpe A+L/K] [--decision simple|guarded] "
           "[--svg FILE] [--csv FILE] [--csv-decimal-comma]\n";
    return kUsage;
  }
  int status = kOk;
  const auto loaded = LoadResultsFile("quillon results", file, mpe_text, rule_text, err, status);
  if (!loaded) return status;
  const quillon::LinearityRecord& m = loaded->measurement;
  const results::Evaluation& e = loaded->evaluation;
  std::string error;
  PrintEvaluation(m, e, out);
  // An empty path means that output was not asked for. A failed write sets status 1, but the next
  // output is still tried, so a failing --svg does not stop --csv.
  auto emit = [&](const std::string& path, const std::string& content) {
    if (path.empty()) return;
    if (write(path, content, error)) {
      out << "written: " << path << "\n";
    } else {
      err << "quillon results: " << error << "\n";
      status = kFailed;
    }
  };
  emit(svg, results::DeviationPlotSvg(m, e));
  // Here the CSV separator comes only from the flag, never from the platform.
  emit(csv, results::ResultsCsv(m, decimal_comma ? ',' : '.'));
  return status;
}

}  // namespace app
