/*
 * Provides the bar editor's dialogue helpers, each looping on the host's question until the answer
 * is acceptable. Yes/no counts only an exact "Y", integers are held within bounds, and reals are
 * checked first against the data file's field and then against an optional test.
 */
#include "procedures/bar_editor/editor_dialogue.h"

#include <cmath>

#include "program/program.h"
#include "program/step_bar_file.h"
#include "texts/message_format.h"
#include "texts/number_format.h"

namespace quillon::bar_editor {

bool AskYes(Program& program, const std::string& prompt) {
  return program.commands.AskYesNo(prompt) == "Y";
}

std::int32_t AskCount(Program& program, const std::string& prompt, std::int32_t low,
                      std::int32_t high) {
  for (;;) {
    const std::int32_t value = program.commands.AskInteger(prompt);
    if (value >= low && value <= high) return value;
  }
}

std::string DoesNotFitMessage(double value) {
  // A NaN or an infinity is named as "this answer" instead of being printed as a number.
  const std::string shown = std::isfinite(value) ? texts::NumToText(value) : "this answer";
  return "The value " + shown +
         " does not fit the step bar data file (-9999.99999 to 99999.99999 mm). "
         "Enter it again.";
}

double AskDataValue(Program& program, const std::string& prompt,
                    const std::function<bool(double)>& accept) {
  for (;;) {
    const double value = program.commands.AskReal(prompt);
    if (!FitsDataField(value)) {
      Show(program, DoesNotFitMessage(value));
      continue;
    }
    // An empty accept function lets every value that fits through.
    if (!accept || accept(value)) return value;
  }
}

std::string Field(Program& program, double value, const char* pattern) {
  return texts::FormatField(value, pattern, program.platform.DecimalSeparator());
}

}  // namespace quillon::bar_editor
