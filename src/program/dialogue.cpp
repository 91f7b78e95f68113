/*
 * Looks up operator texts in program.strings, fills their markers through the texts functions, and
 * shows lines through program.commands with form switch 1.
 */
#include "program/dialogue.h"

#include "program/program.h"
#include "texts/message_format.h"

namespace quillon {

std::string Text(Program& program, std::int32_t id) { return program.strings.GetText(id); }

std::string Text1(Program& program, std::int32_t id, const std::string& a1) {
  return texts::FillText1(program.strings.GetText(id), a1);
}

std::string TextN(Program& program, std::int32_t id, const std::string& a1, const std::string& a2,
                  const std::string& a3, const std::string& a4) {
  // The fifth argument is "", so a "?5?" marker is removed rather than filled.
  return texts::FillText(program.strings.GetText(id), a1, a2, a3, a4, "");
}

void Show(Program& program, const std::string& line) { program.commands.DisplayLine(line, 1); }

}  // namespace quillon
