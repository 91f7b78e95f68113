/*
 * Talks with the operator through a pair of streams. Answers are read as plain lines, or through
 * the platform line editor when the streams are the process's own standard input and output.
 */
#include "platform/console/terminal_channel.h"

#include <string>

#include "platform/console/line_editor.h"

namespace platform {

TerminalChannel::TerminalChannel(std::istream& in, std::ostream& out) : in_(in), out_(out) {
  if (&in == &std::cin && &out == &std::cout) editor_ = OpenTerminalLineEditor();
}

TerminalChannel::~TerminalChannel() = default;

void TerminalChannel::Show(const std::string& text) { out_ << text << '\n' << std::flush; }

std::optional<std::string> TerminalChannel::Ask(const std::string& prompt, AnswerKind kind,
                                                const std::string& folder) {
  const std::string shown = prompt + (prompt.empty() ? "" : " ") + "> ";
  if (editor_) {
    // Flushes so that text written by Show appears before the editor draws its prompt.
    out_ << std::flush;
    return editor_->Read(shown, kind, folder);
  }
  out_ << shown << std::flush;
  std::string line;
  if (!std::getline(in_, line)) {
    out_ << '\n';
    return std::nullopt;
  }
  // Drops the carriage return that input with CRLF line ends leaves at the end of each line.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace platform
