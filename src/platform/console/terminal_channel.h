// TerminalChannel: the operator is the person at the terminal. Questions are
// written to the output stream and answered by one line of the input stream.
// When both are the process's own terminal, answers are read through the
// platform's line editor (on POSIX: libedit, with a history of earlier
// answers and, for file names, completion with the Tab key); pipes and tests
// get the plain stream mode.
#pragma once

#include <iostream>
#include <memory>
#include <string>

#include "platform/operator_channel.h"

namespace platform {

class LineEditor;

class TerminalChannel : public OperatorChannel {
 public:
  TerminalChannel(std::istream& in = std::cin, std::ostream& out = std::cout);
  ~TerminalChannel() override;
  TerminalChannel(const TerminalChannel&) = delete;
  TerminalChannel& operator=(const TerminalChannel&) = delete;

  void Show(const std::string& text) override;
  std::optional<std::string> Ask(const std::string& prompt, AnswerKind kind = AnswerKind::kText,
                                 const std::string& folder = "") override;

  bool Interactive() const override { return true; }

  // True when answers are read with line editing.
  bool editing() const { return editor_ != nullptr; }

 private:
  std::istream& in_;
  std::ostream& out_;
  std::unique_ptr<LineEditor> editor_;
};

}  // namespace platform
