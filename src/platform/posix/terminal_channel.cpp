#include "platform/posix/terminal_channel.h"

#include <string>

namespace platform {

void TerminalChannel::Show(const std::string& text) { out_ << text << '\n' << std::flush; }

std::optional<std::string> TerminalChannel::Ask(const std::string& prompt, AnswerKind,
                                                const std::string&) {
  out_ << prompt << (prompt.empty() ? "" : " ") << "> " << std::flush;
  std::string line;
  if (!std::getline(in_, line)) {
    out_ << '\n';
    return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace platform
