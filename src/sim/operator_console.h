// OperatorConsole: the operator at the other end of every dialog, both the
// program's own and the simulated host's. Either the person at the terminal,
// or an operator script that answers each question with its next line.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/operator_channel.h"

namespace sim {

// Exit status when the operator script ends, or gives a line of the wrong
// kind, while a question is open.
inline constexpr int kExitOperatorScript = 4;

// Carries out the operator's "move bar face `face` to `to`": true with
// `done` describing it, or false with `why` set when it is refused.
using BarMover = std::function<bool(int face, int to, std::string& done, std::string& why)>;

class OperatorConsole : public platform::OperatorChannel {
 public:
  // The person at the terminal: questions on `out`, answers from `in`.
  OperatorConsole(std::istream& in, std::ostream& out);
  // The person at the terminal, answering through `terminal` (which brings
  // line editing and file-name completion); messages go to `out`. With
  // `waits`, an operator wait holds until the person presses Enter.
  OperatorConsole(platform::OperatorChannel& terminal, std::ostream& out, bool waits = false);
  // An operator script named `script_name`; the dialogue is shown on `out`
  // and the reason the script ended early on `err`.
  OperatorConsole(std::istream& script, std::string script_name, std::ostream& out,
                  std::ostream& err);

  void Show(const std::string& text) override;
  // An operator wait: shown, and at a terminal that waits held until Enter
  // (an action line typed there is carried out). A script gives it no line.
  void Wait(const std::string& text);
  // A script ends the run (platform::ProgramEnd) when it has no line left or
  // its line is not of the kind asked; the terminal asks again, and answers
  // nullopt when its input ends. An action line ("move bar ...") met on the
  // way is carried out and answers nothing: the question is asked again.
  std::optional<std::string> Ask(const std::string& prompt,
                                 platform::AnswerKind kind = platform::AnswerKind::kText,
                                 const std::string& folder = "") override;
  // The answer just given cannot be used: a script ends the run naming its
  // line, the terminal shows why so that the question can be asked again.
  void Reject(const std::string& why);
  // Input ended while the host was asking: ends the run.
  [[noreturn]] void InputEnded(const std::string& prompt);

  // Who moves the bar on the table; without one, "move bar" is refused.
  void set_bar_mover(BarMover mover) { bar_mover_ = std::move(mover); }
  // Who hears a key pressed on the machine's pendant ("key NAME"); without
  // one, such a line is an ordinary answer.
  void set_key_handler(std::function<void(const std::string&)> handler) {
    key_handler_ = std::move(handler);
  }

  bool scripted() const { return !script_name_.empty(); }
  bool Interactive() const override { return !scripted(); }

 private:
  [[noreturn]] void EndRun(const std::string& message);
  // The next line from the script or the plain terminal; nullopt at the end
  // of the terminal's input.
  std::optional<std::string> ReadLine(const std::string& prompt);
  // Carries out `line` when it is an action; false when it is none.
  bool CarryOutAction(const std::string& line);

  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  platform::OperatorChannel* terminal_ = nullptr;
  bool waits_ = false;
  std::string script_name_;
  int line_number_ = 0;
  std::string last_line_;
  BarMover bar_mover_;
  std::function<void(const std::string&)> key_handler_;
};

// Asks `console` for a point taken by hand until `accept` takes its touch
// words; ends the run when the input ends.
void AskTouchOn(OperatorConsole& console, const std::string& prompt,
                const std::function<bool(const std::string&, std::string&)>& accept);

// True when `line` is a touch ("touch" and the feature); `words` gets the
// feature.
bool IsTouch(const std::string& line, std::string* words = nullptr);

// The faces of "move bar face A to B" (or "... to face B"); nullopt when
// `line` is not of that form.
std::optional<std::pair<int, int>> ParseBarMove(const std::string& line);

}  // namespace sim
