/*
 * Questions go out either through a terminal channel or as a prompt on the output stream, and
 * answers come back as lines. Each line is first tried as an action: "key ..." goes to the key
 * handler and "move bar ..." goes to the bar mover. Only a line that is not an action counts as an
 * answer. Ask loops until it gets a line of the asked kind: a touch for a touch question, anything
 * else otherwise. In script mode (a non-empty script name), comment lines are skipped and each
 * line is echoed. A rejected line or the end of input ends the run through EndRun, which writes
 * the reason to err and throws ProgramEnd. The line number and the last line are kept so that the
 * message can point at the script line.
 */
#include "sim/operator_console.h"

#include <iostream>

#include "platform/platform.h"
#include "sim/text_util.h"

namespace sim {

namespace {
constexpr char kTouchGrammar[] = "touch face N | touch top X,Y | touch side X[,H] | touch sphere";
constexpr char kMoveGrammar[] = "move bar face N to M";
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// How much of a script line an error message repeats.
constexpr std::size_t kEchoedLine = 80;

// `line` as an error message repeats it: a long line is cut, never inside a
// UTF-8 character, and marked with "...".
std::string Excerpt(const std::string& line) {
  if (line.size() <= kEchoedLine) return line;
  // The cut leaves room for "..." within 80 bytes. The loop steps back over UTF-8 continuation
  // bytes (10xxxxxx), so the cut falls just before a lead byte. For example, if a three-byte
  // character starts at byte 76, an end of 77 moves back to 76.
  std::size_t end = kEchoedLine - 3;
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
  return line.substr(0, end) + "...";
}

// The blank-separated words of `line`, in capitals.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  // The appended blank flushes the last word without a check after the loop. Runs of blanks or
  // tabs give no empty words.
  for (const char c : Upper(line) + ' ') {
    if (c != ' ' && c != '\t') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// A line that begins "move bar" is an action, well formed or not.
bool IsAction(const std::vector<std::string>& w) {
  return w.size() >= 2 && w[0] == "MOVE" && w[1] == "BAR";
}
}  // namespace

bool IsTouch(const std::string& line, std::string* words) {
  const std::string t = Trim(line);
  // "touch" matches without regard to case.
  if (t.size() < 5 || Upper(t.substr(0, 5)) != "TOUCH") return false;
  // A blank or tab must follow, so "touchy" is not a touch, while a bare "touch" is one, with
  // empty words.
  if (t.size() > 5 && t[5] != ' ' && t[5] != '\t') return false;
  if (words) *words = Trim(t.substr(5));
  return true;
}

std::optional<std::pair<int, int>> ParseBarMove(const std::string& line) {
  auto w = Words(line);
  // "move bar face 3 to face 5" has seven words; dropping the second FACE gives the six-word form
  // that the next line checks.
  if (w.size() == 7 && w[5] == "FACE") w.erase(w.begin() + 5);
  if (w.size() != 6 || !IsAction(w) || w[2] != "FACE" || w[4] != "TO") return std::nullopt;
  const auto face = ParseInteger(w[3]), to = ParseInteger(w[5]);
  // Faces are held to 0..999, which also keeps the casts to int in range.
  if (!face || !to || *face < 0 || *to < 0 || *face > 999 || *to > 999) return std::nullopt;
  return std::pair{static_cast<int>(*face), static_cast<int>(*to)};
}

OperatorConsole::OperatorConsole(std::istream& in, std::ostream& out)
    : in_(in), out_(out), err_(out) {}

OperatorConsole::OperatorConsole(platform::OperatorChannel& terminal, std::ostream& out, bool waits)
    : in_(std::cin), out_(out), err_(out), terminal_(&terminal), waits_(waits) {}

OperatorConsole::OperatorConsole(std::istream& script, std::string script_name, std::ostream& out,
                                 std::ostream& err)
    : in_(script), out_(out), err_(err), script_name_(std::move(script_name)) {}

void OperatorConsole::Show(const std::string& text) { out_ << text << '\n' << std::flush; }

void OperatorConsole::Wait(const std::string& text) {
  // Without waits the text is only shown, so no input line is used up by a wait.
  if (!waits_) return Show(text);
  // Any line goes on, as the CONTINUE button does; so does the end of input.
  Ask(text + (text.empty() ? "" : " ") + "(Enter)");
}

std::optional<std::string> OperatorConsole::Ask(const std::string& prompt,
                                                platform::AnswerKind kind,
                                                const std::string& folder) {
  const bool want_touch = kind == platform::AnswerKind::kTouch;
  for (;;) {
    auto line = terminal_ != nullptr ? terminal_->Ask(prompt, kind, folder) : ReadLine(prompt);
    // End of input passes through as nullopt; for a script, ReadLine has already ended the run.
    if (!line) return line;
    // An action uses up the line, and the same prompt is asked again.
    if (CarryOutAction(*line)) continue;
    if (IsTouch(*line) == want_touch) return line;
    Reject(want_touch ? std::string("a point must be taken here: ") + kTouchGrammar
                      : "a touch does not answer this question");
  }
}

std::optional<std::string> OperatorConsole::ReadLine(const std::string& prompt) {
  out_ << prompt << (prompt.empty() ? "" : " ") << "> " << std::flush;
  std::string line;
  while (std::getline(in_, line)) {
    ++line_number_;
    // An editor may save the script with a byte order mark: not an answer.
    if (line_number_ == 1 && line.rfind(kByteOrderMark, 0) == 0) line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Comment lines still advance line_number_, so error messages name the line as it stands in
    // the file.
    if (scripted() && !line.empty() && line[0] == '#') continue;  // a comment
    last_line_ = line;
    if (scripted()) out_ << line << '\n' << std::flush;
    return line;
  }
  out_ << '\n' << std::flush;
  if (scripted()) InputEnded(prompt);
  return std::nullopt;
}

bool OperatorConsole::CarryOutAction(const std::string& line) {
  const auto words = Words(line);
  // At least one word must follow KEY; a bare "key" is treated like any other line. Words is
  // case-blind, so substr(3) drops "key" in any case before the name is trimmed.
  if (key_handler_ && words.size() >= 2 && words[0] == "KEY") {
    last_line_ = line;
    key_handler_(Trim(Trim(line).substr(3)));
    return true;
  }
  if (!IsAction(words)) return false;
  last_line_ = line;
  const auto faces = ParseBarMove(line);
  std::string done, why;
  if (!faces) {
    why = std::string("expected: ") + kMoveGrammar;
  } else if (!bar_mover_) {
    why = "there is no simulated bar to move";
  } else if (bar_mover_(faces->first, faces->second, done, why)) {
    Show(done);
    return true;
  }
  // A malformed or refused "move bar" still returns true, so it is never taken as an answer.
  Reject("the bar is not moved: " + why);
  return true;
}

void OperatorConsole::Reject(const std::string& why) {
  // At a terminal the reason is only shown, and the caller's loop asks again.
  if (!scripted()) {
    Show(why);
    return;
  }
  EndRun("operator script " + script_name_ + ", line " + std::to_string(line_number_) + " (" +
         Excerpt(last_line_) + "): " + why);
}

void OperatorConsole::InputEnded(const std::string& prompt) {
  EndRun((scripted() ? "operator script " + script_name_ + " ran out"
                     : std::string("operator input ended")) +
         " while this question was open: " + prompt);
}

void AskTouchOn(OperatorConsole& console, const std::string& prompt,
                const std::function<bool(const std::string&, std::string&)>& accept) {
  for (;;) {
    const auto answer = console.Ask(prompt, platform::AnswerKind::kTouch);
    // InputEnded never returns, so the dereference below only runs with a line.
    if (!answer) console.InputEnded(prompt);
    std::string words, why;
    // For kTouch, Ask returns only touch lines, so this call always succeeds and fills `words`.
    IsTouch(*answer, &words);
    if (accept(words, why)) return;
    console.Reject(why);
  }
}

void OperatorConsole::EndRun(const std::string& message) {
  err_ << "quillon: " << message << '\n' << std::flush;
  // Every script failure leaves with kExitOperatorScript (4) through the exception, to whoever
  // catches ProgramEnd.
  throw platform::ProgramEnd{kExitOperatorScript};
}

}  // namespace sim
