// OperatorConsole: the operator at the other end of every dialog, both the
// program's own and the simulated host's. Either the person at the terminal,
// or an operator script that answers each question with its next line.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/operator_channel.h"

namespace sim {

// Exit status when the operator script ends, or gives a line of the wrong
// kind, while a question is open.
inline constexpr int kExitOperatorScript = 4;

class OperatorConsole : public platform::OperatorChannel {
 public:
  // The person at the terminal: questions on `out`, answers from `in`.
  OperatorConsole(std::istream& in, std::ostream& out);
  // The person at the terminal, answering through `terminal` (which brings
  // line editing and file-name completion); messages go to `out`.
  OperatorConsole(platform::OperatorChannel& terminal, std::ostream& out);
  // An operator script named `script_name`; the dialogue is shown on `out`
  // and the reason the script ended early on `err`.
  OperatorConsole(std::istream& script, std::string script_name, std::ostream& out,
                  std::ostream& err);

  void Show(const std::string& text) override;
  // A script ends the run (platform::ProgramEnd) when it has no line left or
  // its line is not of the kind asked; the terminal asks again, and answers
  // nullopt when its input ends.
  std::optional<std::string> Ask(const std::string& prompt,
                                 platform::AnswerKind kind = platform::AnswerKind::kText,
                                 const std::string& folder = "") override;
  // The answer just given cannot be used: a script ends the run naming its
  // line, the terminal shows why so that the question can be asked again.
  void Reject(const std::string& why);
  // Input ended while the host was asking: ends the run.
  [[noreturn]] void InputEnded(const std::string& prompt);

  bool scripted() const { return !script_name_.empty(); }
  bool Interactive() const override { return !scripted(); }

 private:
  [[noreturn]] void EndRun(const std::string& message);

  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  platform::OperatorChannel* terminal_ = nullptr;
  std::string script_name_;
  int line_number_ = 0;
  std::string last_line_;
};

// True when `line` is a touch ("touch" and the feature); `words` gets the
// feature.
bool IsTouch(const std::string& line, std::string* words = nullptr);

}  // namespace sim
