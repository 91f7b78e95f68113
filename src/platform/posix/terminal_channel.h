// TerminalChannel: the operator is the person at the terminal. Questions are
// written to the output stream and answered by one line of the input stream.
#pragma once

#include <iostream>

#include "platform/operator_channel.h"

namespace platform {

class TerminalChannel : public OperatorChannel {
 public:
  TerminalChannel(std::istream& in = std::cin, std::ostream& out = std::cout)
      : in_(in), out_(out) {}

  void Show(const std::string& text) override;
  std::optional<std::string> Ask(const std::string& prompt, AnswerKind kind = AnswerKind::kText,
                                 const std::string& folder = "") override;

 private:
  std::istream& in_;
  std::ostream& out_;
};

}  // namespace platform
