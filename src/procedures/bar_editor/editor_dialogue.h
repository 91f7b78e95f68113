// The small dialogue steps of the step bar data editor: operator texts with
// their ?n? markers filled, lines shown, yes/no questions, counts asked until
// they lie in their range, and values asked until they fit the data file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "program/dialogue.h"

namespace quillon {
class Program;
}

namespace quillon::bar_editor {

// Asks yes/no; only an answer of exactly "Y" is yes.
bool AskYes(Program& program, const std::string& prompt);

// Asks the integer again, without comment, until it lies from `low` to
// `high`.
std::int32_t AskCount(Program& program, const std::string& prompt, std::int32_t low,
                      std::int32_t high);

// Asks a length for the step bar data: a value that cannot be written in the
// data file's number field is refused with a message, one that fails
// `accept` is asked again without comment (the tests on signs and order).
double AskDataValue(Program& program, const std::string& prompt,
                    const std::function<bool(double)>& accept = nullptr);

// The message for a value that does not fit the data file's field.
std::string DoesNotFitMessage(double value);

// A field of a listing or a display line: the value with `pattern`, in the
// regional decimal separator, right-aligned as wide as the pattern.
std::string Field(Program& program, double value, const char* pattern);

}  // namespace quillon::bar_editor
