// The local input dialog on Quillon's own screen and the menu prompt built
// on it, which reads its accepted answers from the prompt text itself.
#pragma once

#include <string>
#include <vector>

namespace quillon {

class Program;

// The mode that asks the operator; any other mode takes the default answer
// as if it had been typed.
inline constexpr char kAskOperator[] = "N";

// Asks in the input dialog (prompt without its leading blanks, text 164152 as
// title, `default_answer` preset) until the answer, trimmed of blanks, has
// at most 80 characters. A cancel or an emptied field ends the program
// through ExitProgram. Sets `answer` to the trimmed answer and returns it.
std::string PromptInput(Program& program, const std::string& prompt, std::string& answer,
                        const std::string& default_answer);

// The choices a prompt offers: the pieces between its first "(" and the
// first ")" after it, separated by "/", as written. Empty when the prompt
// has no such list.
std::vector<std::string> PromptChoices(const std::string& prompt);

// Asks (mode "N") or takes the default until the upper-cased answer equals
// one of the prompt's choices, echoes the shown prompt and the answer as
// entered on the operator display, sets `answer` to the answer as entered
// and returns it upper-cased. A prompt with no choice list, or an automatic
// default that is not one of the choices, raises AppError 5 instead of
// asking for ever.
std::string PromptChoice(Program& program, const std::string& prompt, std::string& answer,
                         const std::string& default_answer, const std::string& mode);

// The echo of a local prompt: the shown prompt (with ">" appended in the
// automatic mode), ": " and the answer, on the display and, when
// `to_report`, in the report.
void EchoPrompt(Program& program, const std::string& prompt, const std::string& mode,
                const std::string& answer, bool to_report);

}  // namespace quillon
