// The entry routine of a Quillon run: attach to the host, load the operator
// texts, identify the machine, run the main menu; and the common way out.
#pragma once

namespace quillon {

class Program;

// The text the string table must hold under ID 164001.
inline constexpr char kStringTableCheck[] = "LINEARITY STRING FILE... DO NOT TRANSLATE THIS LINE";
// Shown when the string table is missing or is not Quillon's.
inline constexpr char kStringTableError[] = "Error loading String Table";
// The release date shown in the banner after the version.
inline constexpr char kReleaseDate[] = "(010904)";

// Runs the whole program; ends it by throwing platform::ProgramEnd.
[[noreturn]] void Main(Program& program);

// Sends "MN" on a motor-driven machine, shows the closing text, closes the
// string table and ends the program.
[[noreturn]] void ExitProgram(Program& program);

}  // namespace quillon
