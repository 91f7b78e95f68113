/*
 * Holds an open-file dialog as a loop on an OperatorChannel. Each round lists the current folder's
 * files that match the selected filter, then its subfolders, and asks for a name with completion
 * relative to that folder. A typed pattern replaces the filter and a typed folder becomes the
 * current folder. Any other name is resolved to a full path and returned whether or not it exists,
 * while an empty answer or the end of input returns "". ParseFilter, MatchesPattern and
 * ListMatchingFiles supply the listing, and CompleteFileName serves completion.
 */
#include "platform/console/terminal_file_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// A folder with more matching files than this shows the first ones and a
// count of the rest, so that a crowded folder does not flood the terminal.
constexpr std::size_t kMostListed = 200;

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Always yields at least one piece and keeps empty ones: "a||b" gives "a", "", "b", and "" gives
// one empty piece.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find(separator, start);
    pieces.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// "~" and "~/..." stand for the home folder, as in a shell.
std::string ExpandHome(const std::string& text) {
  // Forms such as "~user" are left as typed. When HOME is unset the text is also returned
  // unchanged.
  if (text.empty() || text[0] != '~' || (text.size() > 1 && text[1] != '/')) return text;
  const char* home = std::getenv("HOME");
  return home ? std::string(home) + text.substr(1) : text;
}

fs::path Resolve(const std::string& folder, const std::string& typed) {
  const fs::path path(ExpandHome(typed));
  // lexically_normal folds "." and ".." without touching the disk, so a path to a folder that does
  // not exist still resolves.
  if (path.is_absolute()) return path.lexically_normal();
  return (fs::path(folder) / path).lexically_normal();
}

bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

std::vector<std::string> ListFolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be read, or an error partway through, ends the listing with the names
  // gathered so far instead of throwing.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code type_error;
    // Names starting with a dot are hidden. An entry whose type cannot be read counts as not a
    // folder.
    if (!name.empty() && name[0] != '.' && it->is_directory(type_error)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void ShowNames(OperatorChannel& channel, const std::vector<std::string>& names,
               const std::string& suffix, const DialogTexts& texts) {
  if (names.empty()) {
    channel.Show("  " + texts.none);
    return;
  }
  const std::size_t shown = std::min(names.size(), kMostListed);
  for (std::size_t i = 0; i < shown; ++i) channel.Show("  " + names[i] + suffix);
  if (names.size() > shown) {
    std::string more = texts.more;
    const auto marker = more.find("?1?");
    const std::string count = std::to_string(names.size() - shown);
    // With 250 names, 200 are shown and "?1?" in texts.more becomes "50". Without the marker, the
    // count is appended after a blank.
    more = marker == std::string::npos ? more + " " + count : more.replace(marker, 3, count);
    channel.Show("  " + more);
  }
}

}  // namespace

std::vector<FilterPair> ParseFilter(const std::string& filter) {
  std::vector<FilterPair> pairs;
  if (filter.empty()) return pairs;
  const std::vector<std::string> items = Split(filter, '|');
  // Steps over description and pattern items in pairs. A trailing description with no pattern item
  // after it is never read.
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
    FilterPair pair{items[i], {}};
    for (const auto& pattern : Split(items[i + 1], ';')) {
      const std::string p = Trimmed(pattern);
      if (!p.empty()) pair.patterns.push_back(p);
    }
    // A pair whose patterns are all blank is dropped, so every returned pair holds at least one
    // pattern.
    if (!pair.patterns.empty()) pairs.push_back(std::move(pair));
  }
  return pairs;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // These two match every name, so "*.*" also takes names that have no dot.
  if (pattern == "*" || pattern == "*.*") return true;
  // Iterative wildcard match with one backtrack point for the last "*".
  std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // On a mismatch after a "*", the star swallows one more name character and matching restarts
      // just after it. For example, "*.txt" against "a.b.txt" fails at "b", then resumes until
      // ".txt" lines up.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> ListMatchingFiles(const std::string& folder,
                                           const std::vector<std::string>& patterns) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code type_error;
    if (name.empty() || name[0] == '.' || !it->is_regular_file(type_error)) continue;
    if (std::any_of(patterns.begin(), patterns.end(),
                    [&](const std::string& p) { return MatchesPattern(name, p); })) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

FileNameCompletion CompleteFileName(const std::string& typed, const std::string& folder) {
  FileNameCompletion result;
  const auto slash = typed.rfind('/');
  // Splits at the last slash. "src/ma" gives the folder part "src/", resolved against `folder`
  // unless absolute, and the base "ma".
  const std::string folder_part = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
  const std::string base = typed.substr(folder_part.size());
  const fs::path where = folder_part.empty() ? fs::path(folder) : Resolve(folder, folder_part);

  std::vector<std::string> matches;
  std::error_code error;
  for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, base.size(), base) != 0) continue;
    // Hidden names are offered only once the base starts with a dot.
    if (!name.empty() && name[0] == '.' && (base.empty() || base[0] != '.')) continue;
    std::error_code type_error;
    // A folder gets its "/" before the common prefix is computed, so completing a lone folder
    // inserts the slash as well.
    matches.push_back(it->is_directory(type_error) ? name + "/" : name);
  }
  if (matches.empty()) return result;
  std::sort(matches.begin(), matches.end());
  // The longest text that every match shares beyond what was typed.
  std::string common = matches.front();
  for (const auto& m : matches) {
    std::size_t i = 0;
    while (i < common.size() && i < m.size() && common[i] == m[i]) ++i;
    common.resize(i);
  }
  // For base "ma", the matches "main.cpp" and "mainx" share "main", so "in" is inserted. With
  // "main.cpp" and "make/", nothing is inserted and both become candidates.
  result.insert = common.substr(base.size());
  // Candidates stay empty when exactly one name fits.
  if (matches.size() > 1) result.candidates = std::move(matches);
  return result;
}

std::string RunTerminalFileDialog(OperatorChannel& channel, const FileDialogRequest& request,
                                  const DialogTexts& texts) {
  const std::vector<FilterPair> pairs = ParseFilter(request.filter);
  FilterPair selected{texts.all_files, {"*"}};
  if (!pairs.empty()) {
    // filter_index counts from 1. Zero, or an index past the end of the list, falls back to the
    // first pair. With no pairs at all, the dialog lists every file with "*".
    const bool valid =
        request.filter_index >= 1 && static_cast<std::size_t>(request.filter_index) <= pairs.size();
    selected = pairs[valid ? static_cast<std::size_t>(request.filter_index) - 1 : 0];
  }
  std::error_code error;
  std::string folder =
      request.initial_dir.empty() ? fs::current_path(error).string() : request.initial_dir;
  // Made absolute and normalised so that the folder shown, listed and passed to Resolve is a full
  // path.
  folder = fs::absolute(folder, error).lexically_normal().string();

  channel.Show(request.title.empty() ? texts.file_dialog_title : request.title);
  channel.Show(texts.file_dialog_help);
  for (;;) {
    channel.Show(texts.folder + folder);
    channel.Show(selected.description + ":");
    ShowNames(channel, ListMatchingFiles(folder, selected.patterns), "", texts);
    const std::vector<std::string> folders = ListFolders(folder);
    if (!folders.empty()) {
      channel.Show(texts.folders);
      ShowNames(channel, folders, "/", texts);
    }
    const auto answer = channel.Ask(texts.file_name, AnswerKind::kFileName, folder);
    if (!answer) return "";
    const std::string typed = Trimmed(*answer);
    if (typed.empty()) return "";
    const fs::path path = Resolve(folder, typed);
    const std::string name = path.filename().string();
    if (HasWildcard(name)) {
      const fs::path parent = path.parent_path();
      if (IsFolder(parent)) folder = parent.string();
      selected = {name, {name}};
      continue;
    }
    // A typed path that ends in a slash normalises to an empty file name. When it is not an
    // existing folder, the operator is told and asked again.
    if (!IsFolder(path) && name.empty()) {
      channel.Show(texts.no_such_folder + path.string());
      continue;
    }
    if (IsFolder(path)) {
      std::string opened = path.string();
      // Strips the trailing slash that normalisation keeps after a folder typed as "sub/", while
      // leaving "/" itself intact.
      if (opened.size() > 1 && opened.back() == '/') opened.pop_back();
      folder = opened;
      continue;
    }
    // Any other name is accepted as a full path even if no such file exists.
    return path.string();
  }
}

}  // namespace platform
