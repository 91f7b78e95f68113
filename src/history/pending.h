// The results files that wait for the history: when recording a measurement
// fails, its results file is marked pending (an empty file of the same name
// in the results folder's "history-pending" folder), and only the marked
// files are tried again at the next start. A results folder without that
// folder was written by an older Quillon: it is gone through once.
#pragma once

#include <string>
#include <vector>

namespace history {

inline constexpr char kPendingFolder[] = "history-pending";

// Marks the results file `json_path` pending. False with `error`.
bool MarkPending(const std::string& json_path, std::string& error);
// Takes the mark away (when there is one).
void ClearPending(const std::string& json_path);

// Whether `folder` keeps the list: files of an older Quillon are not on it.
bool KeepsPendingList(const std::string& folder);
// Makes the (empty) list. False with `error`.
bool StartPendingList(const std::string& folder, std::string& error);
// The results files marked pending, sorted.
std::vector<std::string> PendingFiles(const std::string& folder);

}  // namespace history
