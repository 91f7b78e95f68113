// The operator at the other end of Quillon's dialogs: the person at the
// terminal, or an operator script that answers in their place. The POSIX
// dialogs and the embedded simulator's operator screen both talk through it.
#pragma once

#include <optional>
#include <string>

namespace platform {

// What kind of answer a question wants. A script checks that its next line
// is of the kind asked for.
enum class AnswerKind {
  kText,      // a typed answer (a line taken literally)
  kTouch,     // a point taken by hand: "touch ..."
  kFileName,  // a file name in the open-file dialog
};

class OperatorChannel {
 public:
  virtual ~OperatorChannel() = default;

  // Shows text that takes no answer (messages, waits, OK-only boxes).
  virtual void Show(const std::string& text) = 0;

  // Asks a question and returns the answer line without its line end, or
  // nullopt when the operator's input has ended (treated as cancel).
  // `folder` is where file names are completed, for kFileName.
  // True when a person answers at the terminal (an empty answer to an input
  // box then takes its preset, as pressing Enter on a pre-filled field
  // does); false for an operator script, whose lines are taken literally.
  virtual bool Interactive() const { return false; }

  virtual std::optional<std::string> Ask(const std::string& prompt,
                                         AnswerKind kind = AnswerKind::kText,
                                         const std::string& folder = "") = 0;
};

}  // namespace platform
