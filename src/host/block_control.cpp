// Block and skip control: the control words the agent handles itself, and
// the skip file that decides which blocks a partial run executes.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>

#include "common/text.h"
#include "host/agent.h"
#include "host/host_link.h"

namespace host {
namespace {

constexpr std::size_t kMaxBlockName = 10;

// Error numbers reported to the host through "~E" lines.
constexpr std::int16_t kErrNoType = -11;
constexpr std::int16_t kErrNameTooLong = -12;
constexpr std::int16_t kErrCannotRead = -13;
constexpr std::int16_t kErrBlockOpen = -14;
constexpr std::int16_t kErrNoBlock = -15;
constexpr std::int16_t kErrSequenceOpen = -16;
constexpr std::int16_t kErrNoSequence = -17;
constexpr std::int16_t kErrBadArgument = -21;

// How much of one skip-file line is kept. Anything meaningful in a skip
// file is far shorter; the cap keeps a huge or binary file from exhausting
// memory. A longer line counts as a name that is too long.
constexpr std::size_t kMaxKeptLine = 4096;

enum class LineResult { kLine, kEnd, kError };

constexpr std::string_view kTypeExecute = "TYPE=EXECUTE";
constexpr std::string_view kTypeSkip = "TYPE=SKIP";

// One skip-file line as read. The type words are looked for in the whole
// line, also beyond what is kept of it.
struct SkipLine {
  std::string text;
  bool overlong = false;
  bool type_execute = false;
  bool type_skip = false;

  // Empty once cut and trimmed; text beyond the kept part is not nothing.
  bool empty() const { return text.empty() && !overlong; }
};

// Reads one line: upper-cased, cut at the first "!", trailing blanks and
// tabs removed. Lines end at LF; a CR before it is dropped. A read that
// fails is kError (the file buffer throws on an I/O error).
LineResult ReadSkipLine(std::istream& in, SkipLine& skip_line) {
  std::string& line = skip_line.text;
  bool& overlong = skip_line.overlong;
  line.clear();
  overlong = false;
  skip_line.type_execute = skip_line.type_skip = false;
  std::string tail;  // the last characters, upper-cased, for the type words
  bool any = false;
  bool in_comment = false;
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    int c;
    try {
      c = buffer->sbumpc();
    } catch (const std::exception&) {
      return LineResult::kError;
    }
    if (c == std::char_traits<char>::eof()) {
      if (!any) return LineResult::kEnd;
      break;
    }
    any = true;
    if (c == '\n') break;
    if (in_comment) continue;
    if (c == '!') {
      in_comment = true;
      continue;
    }
    if (tail.size() == kTypeExecute.size()) tail.erase(0, 1);
    tail += static_cast<char>(std::toupper(c));  // the same rule as Upper
    const std::string_view seen(tail);
    if (seen.ends_with(kTypeExecute)) skip_line.type_execute = true;
    if (seen.ends_with(kTypeSkip)) skip_line.type_skip = true;
    if (line.size() < kMaxKeptLine) {
      line.push_back(static_cast<char>(c));
    } else if (c != ' ' && c != '\t' && c != '\r') {
      overlong = true;
    }
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.pop_back();
  }
  line = common::Upper(line);
  return LineResult::kLine;
}

}  // namespace

void Agent::HandleErrorHalt(const std::string& sCmd, const std::string& argument) {
  if (argument == "NO") {
    state_.bErrorHalt = false;
  } else if (argument == "YES") {
    state_.bErrorHalt = true;
  } else {
    DisplayFcsError(sCmd, kErrBadArgument);
  }
}

void Agent::HandleBeginBlock(const std::string& sCmd, const std::string& argument) {
  if (argument.empty()) return DisplayFcsError(sCmd, kErrBadArgument);
  if (!state_.sCurrentBlock.empty()) return DisplayFcsError(sCmd, kErrBlockOpen);
  if (argument.size() > kMaxBlockName) return DisplayFcsError(sCmd, kErrBadArgument);
  state_.sCurrentBlock = argument;
  state_.bInSkipSequence = false;
  if (SearchForBlockId(argument) != state_.bExecuteList) {
    state_.bBlockSkipped = true;
    AddLine("S1");
  } else {
    state_.bBlockSkipped = false;
  }
}

void Agent::HandleBeginSkipSequence(const std::string& sCmd, const std::string& argument) {
  if (!argument.empty()) return DisplayFcsError(sCmd, kErrBadArgument);
  if (state_.sCurrentBlock.empty()) return DisplayFcsError(sCmd, kErrNoBlock);
  if (state_.bInSkipSequence) return DisplayFcsError(sCmd, kErrSequenceOpen);
  state_.bInSkipSequence = true;
  AddLine(state_.bBlockSkipped ? "S0" : "S1");
}

void Agent::HandleEndBlock(const std::string& sCmd, const std::string& argument) {
  if (!argument.empty()) return DisplayFcsError(sCmd, kErrBadArgument);
  if (state_.sCurrentBlock.empty()) return DisplayFcsError(sCmd, kErrNoBlock);
  state_.sCurrentBlock.clear();
  AddLine("S0");
}

void Agent::HandleEndSkipSequence(const std::string& sCmd, const std::string& argument) {
  if (!argument.empty()) return DisplayFcsError(sCmd, kErrBadArgument);
  if (!state_.bInSkipSequence || state_.sCurrentBlock.empty()) {
    return DisplayFcsError(sCmd, kErrNoSequence);
  }
  state_.bInSkipSequence = false;
  AddLine(state_.bBlockSkipped ? "S1" : "S0");
}

bool Agent::SearchForBlockId(const std::string& sBlockName) const {
  if (state_.nBlockIds == 0 || !state_.bPartialRun) return false;
  for (std::int16_t i = 0; i < state_.nBlockIds; ++i) {
    if (state_.asBlockIds[static_cast<std::size_t>(i)] == sBlockName) return true;
  }
  return false;
}

bool Agent::ReadSkipFile(const std::string& sName) {
  // Only a regular file is read: a folder, a pipe or a device (which could
  // block or never end) counts as a file that cannot be read.
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(sName, ec)) in.open(sName, std::ios::binary);
  if (!in.is_open()) {
    DisplayFcsError("Init", kErrCannotRead);
    return false;
  }

  SkipLine skip_line;
  const std::string& line = skip_line.text;
  LineResult result;
  while ((result = ReadSkipLine(in, skip_line)) == LineResult::kLine && skip_line.empty()) {
  }
  if (result == LineResult::kError || in.bad()) {
    DisplayFcsError("Init", kErrCannotRead);
    return false;
  }
  const bool has_type = result == LineResult::kLine;
  if (has_type && skip_line.type_execute) state_.bExecuteList = true;
  if (has_type && skip_line.type_skip) state_.bExecuteList = false;
  if (!has_type || (!skip_line.type_execute && !skip_line.type_skip)) {
    DisplayFcsError("Init", kErrNoType);
    return false;
  }

  while ((result = ReadSkipLine(in, skip_line)) == LineResult::kLine) {
    if (skip_line.empty()) continue;
    if (skip_line.overlong || line.size() > kMaxBlockName) {
      DisplayFcsError("Init", kErrNameTooLong);
      return false;
    }
    // The list's count is a 16-bit number: a longer list cannot be held.
    if (state_.nBlockIds == std::numeric_limits<std::int16_t>::max()) {
      DisplayFcsError("Init", kErrCannotRead);
      return false;
    }
    state_.asBlockIds.push_back(line);
    ++state_.nBlockIds;
  }
  if (result == LineResult::kError || in.bad()) {
    DisplayFcsError("Init", kErrCannotRead);
    return false;
  }
  return true;
}

}  // namespace host
