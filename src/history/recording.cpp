/*
 * Records measurements into the history and imports results files into it. A measurement just
 * taken is recorded through a store opened from its location, and any failure there becomes one
 * console line rather than an exception. An import reads each file, refuses those that cannot be
 * read or parsed, and records the rest in batches through Store::RecordAll. A file that is
 * recorded, or was already in the history, loses its pending mark.
 */
#include "history/recording.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <vector>

#include "common/app_error.h"
#include "config/reg_entry.h"
#include "history/pending.h"
#include "platform/regular_file.h"
#include "results/results_json.h"
#include "texts/message_format.h"

namespace history {

namespace {

// Results files are small; anything far larger is not one.
constexpr std::size_t kLargestResultsFile = 16 * 1024 * 1024;
// Files read and recorded in one transaction.
constexpr std::size_t kBatch = 200;

// The text is kept because the store records it beside the measurement; `error` is set exactly
// when `read` stays empty.
struct ResultsFile {
  std::string text;
  std::optional<results::ReadResults> read;
  std::string error;  // why `read` is empty
};

// Turns each outcome of the read into a reason. A missing file and one that is not regular share
// one reason, and parse failures take ParseResultsJson's own message.
ResultsFile ReadResultsFile(const std::string& path) {
  ResultsFile file;
  int error_number = 0;
  switch (platform::ReadRegularFile(path, kLargestResultsFile, file.text, error_number)) {
    case platform::FileRead::kRead:
      file.read = results::ParseResultsJson(file.text, file.error);
      break;
    case platform::FileRead::kMissing:
    case platform::FileRead::kNotRegular:
      file.error = "not a file that can be read";
      break;
    case platform::FileRead::kTooLarge:
      file.error = "too large for a results file";
      break;
    case platform::FileRead::kFailed:
      file.error = "cannot be read";
      break;
  }
  return file;
}

// Needs `file.read` to be set. A HistoryError from the store is thrown again with the path in
// front.
Recorded RecordFile(Store& store, const std::string& path, const ResultsFile& file) {
  const quillon::LinearityRecord& m = file.read->measurement;
  try {
    return store.Record(m, results::Evaluate(m, file.read->Options()), file.text);
  } catch (const HistoryError& e) {
    throw HistoryError(path + ": " + e.what());
  }
}

}  // namespace

// An empty option falls through to the registry, and a registry failure (an AppError) gives "".
std::string HistoryLocation(const std::string& option, platform::Registry& registry) {
  if (!option.empty()) return option;
  try {
    config::RegEntry entry(registry);
    entry.OpenKey(kRegistryKey);
    return entry.GetString(kRegistryValue);
  } catch (const common::AppError&) {
    return "";  // no Common key: no value
  }
}

std::optional<std::int64_t> RecordMeasurement(const std::string& location,
                                              const quillon::LinearityRecord& m,
                                              const results::Evaluation& e, std::ostream& console,
                                              bool files_kept, const results::ResultTexts& texts) {
  std::string why;
  try {
    auto store = OpenStore(location);
    const Recorded recorded = store->Record(m, e, results::ResultsJson(m, e));
    console << texts::FillText(recorded.added ? texts.history_recorded : texts.history_already,
                               std::to_string(recorded.id), store->Description(), "", "", "")
            << '\n';
    return recorded.id;
  } catch (const std::exception& error) {
    why = error.what();
  } catch (...) {
    why = "an unknown failure";
  }
  console << "quillon: "
          << texts::FillText1(files_kept ? texts.history_files_keep : texts.history_lost_too, why)
          << '\n';
  return std::nullopt;
}

Recorded ImportResultsFile(Store& store, const std::string& path) {
  const auto file = ReadResultsFile(path);
  if (!file.read) throw HistoryError(path + ": " + file.error);
  const Recorded recorded = RecordFile(store, path, file);
  // The mark is cleared only after recording succeeded. A throw above leaves it in place, so the
  // file is tried again at the next start.
  ClearPending(path);
  return recorded;
}

ImportReport ImportFiles(Store& store, const std::vector<std::string>& paths) {
  ImportReport report;
  // With 450 paths the batches are [0,200), [200,400) and [400,450).
  for (std::size_t first = 0; first < paths.size(); first += kBatch) {
    const std::size_t last = std::min(paths.size(), first + kBatch);
    std::vector<ResultsFile> files;
    std::vector<std::string> batch_paths;
    std::vector<Store::Entry> entries;
    files.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
      files.push_back(ReadResultsFile(paths[i]));
      // An unreadable file is popped at once, so `files`, `batch_paths`, `entries` and the
      // outcomes stay index-aligned.
      if (!files.back().read) {
        report.refused.push_back({paths[i], files.back().error});
        files.pop_back();
        continue;
      }
      batch_paths.push_back(paths[i]);
    }
    // The entries point into `files`, so `files` is complete before any pointer to it is taken.
    for (const ResultsFile& file : files) {
      const quillon::LinearityRecord& m = file.read->measurement;
      entries.push_back({&m, results::Evaluate(m, file.read->Options()), file.text});
    }
    const auto outcomes = store.RecordAll(entries);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      if (!outcomes[i].recorded) {
        report.refused.push_back({batch_paths[i], outcomes[i].error});
        continue;
      }
      // Counts the file as added or as already recorded, by the store's answer.
      ++(outcomes[i].recorded->added ? report.added : report.already);
      ClearPending(batch_paths[i]);
    }
  }
  // Refusals from all batches are ordered by path; the stable sort keeps their order when two have
  // the same path.
  std::stable_sort(report.refused.begin(), report.refused.end(),
                   [](const Refused& a, const Refused& b) { return a.path < b.path; });
  return report;
}

std::vector<std::string> ResultsFilesIn(const std::string& folder) {
  std::error_code ec;
  std::vector<std::string> paths;
  // The loop stops at the first listing error, and a partial list is then thrown away.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") paths.push_back(it->path().string());
  if (ec) throw HistoryError(folder + ": cannot be listed: " + ec.message());
  std::sort(paths.begin(), paths.end());  // a stable order for the IDs they get
  return paths;
}

ImportReport ImportFolder(Store& store, const std::string& folder) {
  return ImportFiles(store, ResultsFilesIn(folder));
}

}  // namespace history
