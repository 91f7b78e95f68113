#include "app/results_command.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "results/evaluation.h"
#include "results/results_csv.h"
#include "results/results_json.h"
#include "results/svg_plot.h"
#include "texts/number_format.h"

namespace app {

namespace {

constexpr int kOk = 0, kFailed = 1, kUsage = 2;
// A results file of 200 points is some tens of kilobytes.
constexpr std::uintmax_t kMostBytes = 16 << 20;

bool ReadWhole(const std::string& path, std::string& text, std::string& error) {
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
  if (e.repeatability_um) out << "  repeatability:          " << Um(*e.repeatability_um) << "\n";
  out << "  verdict:                " << results::VerdictLine(m, e) << "\n";
}

}  // namespace

int RunResultsCommand(const std::vector<std::string>& args, const FileWriter& write,
                      std::ostream& out, std::ostream& err) {
  std::string file, mpe_text, svg, csv;
  CLI::App cli;
  cli.set_help_flag();
  cli.allow_windows_style_options(false);  // "/path" is a file on every system
  cli.add_option("file", file)->required();
  cli.add_option("--mpe", mpe_text);
  cli.add_option("--svg", svg);
  cli.add_option("--csv", csv);
  try {
    cli.parse(std::vector<std::string>(args.rbegin(), args.rend()));
  } catch (const CLI::ParseError& e) {
    err << "quillon results: " << e.what()
        << "\nusage: quillon results FILE.json [--mpe A+L/K] [--svg FILE] [--csv FILE]\n";
    return kUsage;
  }
  std::optional<results::Mpe> mpe;
  std::string error;
  if (!mpe_text.empty()) {
    mpe = results::ParseMpe(mpe_text, error);
    if (!mpe) {
      err << "quillon results: --mpe: " << error << "\n";
      return kUsage;
    }
  }
  std::string text;
  if (!ReadWhole(file, text, error)) {
    err << "quillon results: " << file << ": " << error << "\n";
    return kFailed;
  }
  const auto read = results::ParseResultsJson(text, error);
  if (!read) {
    err << "quillon results: " << file << ": " << error << "\n";
    return kFailed;
  }
  if (!mpe) mpe = read->mpe;
  const results::Evaluation e = results::Evaluate(read->measurement, mpe);
  PrintEvaluation(read->measurement, e, out);
  int status = kOk;
  auto emit = [&](const std::string& path, const std::string& content) {
    if (path.empty()) return;
    if (write(path, content, error)) {
      out << "written: " << path << "\n";
    } else {
      err << "quillon results: " << error << "\n";
      status = kFailed;
    }
  };
  emit(svg, results::DeviationPlotSvg(read->measurement, e));
  emit(csv, results::ResultsCsv(read->measurement));
  return status;
}

}  // namespace app
