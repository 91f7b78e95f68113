// Machine identification: the fixed series of controller parameter reads
// (and, where the controller cannot tell, questions to the operator) that
// sets the machine capability flags, and the summary of what was found.
#pragma once

#include <string>

namespace quillon {

class Program;
struct MachineFlags;

// The machine model text of a "#>RE12" reply: from its second character on,
// trimmed of blanks at both ends.
std::string ModelFromReply(const std::string& reply);

// Runs the reads and questions and sets program.machine. Returns false when
// the controller does not answer "#%B6" (the operator has then been told
// and has acknowledged); the caller ends the program.
bool IdentifyMachine(Program& program);

// Shows one line per flag group: kind, drive, QVX controller, option B68
// and the model.
void ShowMachineSummary(Program& program);

}  // namespace quillon
