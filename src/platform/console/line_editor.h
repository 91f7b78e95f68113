// The line editor of the process's own terminal: answers typed with editing
// keys, a history of earlier answers and, for file names, completion. Each
// platform brings its own (libedit on POSIX); where it has none, the
// terminal channel reads plain lines.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/operator_channel.h"

namespace platform {

class LineEditor {
 public:
  virtual ~LineEditor() = default;
  // Shows `prompt` and reads one answer without its line end; nullopt when
  // input ends. `folder` is where file names are completed, for kFileName.
  virtual std::optional<std::string> Read(const std::string& prompt, AnswerKind kind,
                                          const std::string& folder) = 0;
};

// The editor for the process's standard input and output when both are a
// terminal; nullptr otherwise, or when the platform edits lines itself.
std::unique_ptr<LineEditor> OpenTerminalLineEditor();

}  // namespace platform
