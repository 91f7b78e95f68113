// The local prompt family: questions asked in Quillon's own input dialog (or
// a local Yes/No box) whose answers are checked against what the prompt text
// announces, such as a range "(1 TO 10)", and echoed to the operator display
// and the report. The mode "N" asks the operator; any other mode takes the
// default answer as if typed and shows the prompt with ">" appended.
// Part of the prompt family; no menu choice calls these yet, kept for the
// procedures that need them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillon {

class Program;

// The texts of a range written in a prompt: "(" lower " TO " upper ")",
// " TO " in any letter case.
struct RangeText {
  std::string lower;
  std::string upper;
};
std::optional<RangeText> FindRangeText(const std::string& prompt);

// One answer (asked, or the default), echoed and returned as entered.
std::string PromptText(Program& program, const std::string& prompt, std::string& answer,
                       const std::string& default_answer, const std::string& mode);

// A Yes/No box titled with text 164153 showing the prompt and "?"; "Y" or
// "N". The automatic answer is "Y" for PromptYesDefault and "N" for
// PromptNoDefault, which also makes No the box's default button.
std::string PromptYesDefault(Program& program, const std::string& prompt, std::string& answer,
                             const std::string& mode);
std::string PromptNoDefault(Program& program, const std::string& prompt, std::string& answer,
                            const std::string& mode);

// Asks until the answer is a number inside the prompt's range (any number
// when the prompt has no complete range; a range written high to low
// accepts only its first bound). Answers beyond the 32-bit range are asked
// again, never wrapped; range bounds beyond it stand for the range's end.
// In the automatic mode a default that is not accepted raises AppError 5.
std::int32_t PromptInteger(Program& program, const std::string& prompt, std::int32_t& value,
                           const std::string& default_answer, const std::string& mode);
double PromptReal(Program& program, const std::string& prompt, double& value,
                  const std::string& default_answer, const std::string& mode);

}  // namespace quillon
