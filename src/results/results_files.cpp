#include "results/results_files.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "results/results_csv.h"
#include "results/results_json.h"
#include "results/svg_plot.h"

namespace results {

namespace {

std::string Safe(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.';
    out += keep ? c : '_';
  }
  return out.empty() ? "_" : out;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

std::string ResultsBaseName(const LinearityRecord& m) {
  std::string stamp = m.date_time;
  for (char& c : stamp)
    if (c == 'T')
      c = '_';
    else if (c == ':')
      c = '-';
  return Safe(stamp) + "_" + Safe(m.axis) + "_" + Safe(m.machine_model);
}

bool WriteResultsFiles(platform::Platform& platform, const std::string& folder,
                       const LinearityRecord& m, const Evaluation& e,
                       const ResultsFileOptions& options, WrittenFiles& written,
                       std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    error = "results folder " + folder +
            " cannot be made: " + (ec ? ec.message() : std::string("it is not a folder"));
    return false;
  }
  // The first free name: the files of one measurement share it.
  const std::string base = ResultsBaseName(m);
  fs::path stem;
  for (int n = 1;; ++n) {
    stem = fs::path(folder) / (n == 1 ? base : base + "-" + std::to_string(n));
    if (!Exists(stem.string() + ".json") && !Exists(stem.string() + ".csv") &&
        !Exists(stem.string() + ".svg") && !Exists(stem.string() + ".html"))
      break;
    if (n > 9999) {
      error = "results folder " + folder + " has no free name for " + base;
      return false;
    }
  }
  struct File {
    const char* extension;
    std::string content;
    std::string* path;
  };
  std::vector<File> files = {
      {".json", ResultsJson(m, e), &written.json},
      {".csv", ResultsCsv(m, options.csv_decimal_separator), &written.csv},
      {".svg", DeviationPlotSvg(m, e), &written.svg},
  };
  if (options.report) files.push_back({".html", ReportHtml(m, e, *options.report), &written.html});
  for (const auto& f : files) {
    const std::string path = stem.string() + f.extension;
    if (!platform.ReplaceFile(path, f.content, error)) return false;
    *f.path = path;
  }
  return true;
}

}  // namespace results
