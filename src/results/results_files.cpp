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

// Suffixes "-2", "-3", ... tried before the folder counts as full.
constexpr int kMostStems = 9999;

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
  // The first stem free for all the files. Each name is claimed
  // exclusively, so a file that appears meanwhile (another Quillon finishing
  // in the same second, a planted link) is never replaced: the files claimed
  // under that stem are taken back and the next stem is tried.
  const std::string base = ResultsBaseName(m);
  struct File {
    const char* extension;
    std::string content;
    std::string* path;
  };
  std::vector<File> files = {
      {".json", ResultsJson(m, e), &written.json},
      {".csv", ResultsCsv(m, options.csv_decimal_separator), &written.csv},
      {".svg", DeviationPlotSvg(m, e, options.texts), &written.svg},
  };
  if (options.report) files.push_back({".html", ReportHtml(m, e, *options.report), &written.html});
  for (int n = 1; n <= kMostStems; ++n) {
    const std::string stem =
        (fs::path(folder) / (n == 1 ? base : base + "-" + std::to_string(n))).string();
    if (Exists(stem + ".json") || Exists(stem + ".csv") || Exists(stem + ".svg") ||
        Exists(stem + ".html"))
      continue;
    std::vector<std::string> claimed;
    bool taken = false;
    for (const auto& f : files) {
      const std::string path = stem + f.extension;
      const platform::NewFile result = platform.CreateNewFile(path, f.content, error);
      if (result == platform::NewFile::kCreated) {
        claimed.push_back(path);
        continue;
      }
      if (result == platform::NewFile::kFailed) {
        // The files already written stay: they hold the measurement.
        for (std::size_t i = 0; i < claimed.size(); ++i) *files[i].path = claimed[i];
        return false;
      }
      taken = true;
      break;
    }
    if (!taken) {
      for (std::size_t i = 0; i < claimed.size(); ++i) *files[i].path = claimed[i];
      return true;
    }
    for (const std::string& path : claimed) fs::remove(path, ec);
  }
  error = "results folder " + folder + " has no free name for " + base;
  return false;
}

}  // namespace results
