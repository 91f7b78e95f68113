// The open-file dialog of the POSIX platform, held on the terminal: it shows
// the title, the folder and the files that match the selected filter, and
// takes a typed name (relative to the folder, or absolute). A name that does
// not exist yet is accepted; an empty answer or the end of input cancels.
// Typing a folder opens it; typing a pattern such as "*.*" lists by it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/operator_channel.h"
#include "platform/platform.h"

namespace platform {

// One description and pattern pair of a filter list; a pattern part may
// hold several patterns separated by ";".
struct FilterPair {
  std::string description;
  std::vector<std::string> patterns;
};

// "Data Files (*.dat)|*.dat|All Files (*.*)|*.*" gives two pairs. A
// description without its pattern is dropped.
std::vector<FilterPair> ParseFilter(const std::string& filter);

// Wildcard match without regard to letter case: "*" any run, "?" any one
// character; "*.*" and "*" match every name, as on Windows.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The regular files of `folder` (hidden ones left out) that match any of
// the patterns, sorted. Empty when the folder cannot be read.
std::vector<std::string> ListMatchingFiles(const std::string& folder,
                                           const std::vector<std::string>& patterns);

// The completion of a partly typed file name, relative to `folder` unless
// absolute: the text to insert at the cursor, and the candidate names when
// more than one fits (folders end in "/").
struct FileNameCompletion {
  std::string insert;
  std::vector<std::string> candidates;
};
FileNameCompletion CompleteFileName(const std::string& typed, const std::string& folder);

// Holds the dialog on `channel`; returns the chosen full path or "".
std::string RunTerminalFileDialog(OperatorChannel& channel, const FileDialogRequest& request,
                                  const DialogTexts& texts = DialogTexts{});

}  // namespace platform
