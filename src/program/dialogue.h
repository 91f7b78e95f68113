// The small steps of the operator dialogue that the menu and every procedure
// share: an operator text from the string table, with its "?n?" markers
// filled, and a line on the operator display.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

class Program;

// Operator text `id`.
std::string Text(Program& program, std::int32_t id);
// The text with its first "?1?" filled (and the first "?2?".."?5?" removed).
std::string Text1(Program& program, std::int32_t id, const std::string& a1);
// The text with "?1?".."?4?" filled (and the first "?5?" removed).
std::string TextN(Program& program, std::int32_t id, const std::string& a1, const std::string& a2,
                  const std::string& a3 = "", const std::string& a4 = "");

// A line on the operator display (form switch 1); "" shows a blank line.
void Show(Program& program, const std::string& line);

}  // namespace quillon
