/*
 * Identifies the machine by a fixed series of controller reads, each sent through
 * program.commands, with its reply taken back from the command data. The replies set the flags in
 * program.machine; where the controller cannot tell the machine kind, the operator is asked.
 * IdentifyMachine only ever sets flags to true, so the caller must reset program.machine
 * beforehand, as Main does. ShowMachineSummary then turns those flags into display lines.
 */
#include "main/machine_identification.h"

#include <string_view>

#include "common/text.h"
#include "program/program.h"

namespace quillon {

namespace {

// Operator texts of the identification and the summary.
constexpr std::int32_t kTextController = 164015;
constexpr std::int32_t kTextControllerAnswers = 164016;
constexpr std::int32_t kTextControllerSilent = 164017;
constexpr std::int32_t kTextAcknowledge = 164018;
constexpr std::int32_t kTextAskModel = 164019;
constexpr std::int32_t kTextAskVertical = 164020;
constexpr std::int32_t kTextKind = 164021;
constexpr std::int32_t kTextVertical = 164022;
constexpr std::int32_t kTextHorizontal = 164023;
constexpr std::int32_t kTextDrive = 164024;
constexpr std::int32_t kTextYes = 164025;  // also "motor-driven"
constexpr std::int32_t kTextNo = 164026;   // also "manual"
constexpr std::int32_t kTextQvx = 164027;
constexpr std::int32_t kTextOptionB68 = 164028;
constexpr std::int32_t kTextModel = 164029;

// Parameter reads whose replies Quillon does not use; the controller still
// expects them in this order.
constexpr const char* kUnusedReads[] = {"#>RA11", "#>RA12", "#>RA17", "#>RE16",
                                        "#>RB6",  "#>RB8",  "#>RB10"};

// Sends a controller read and returns its reply line.
std::string Read(Program& program, const std::string& command) {
  // The reply is read from the command data right after the send, so each read sees the answer to
  // its own command.
  program.commands.SendCommand(command);
  return program.commands.data().S0d();
}

// The character at 1-based `position`, or '\0' past the end: a short reply
// compares unequal to anything.
char At(const std::string& text, std::size_t position) {
  // At("%", 2) gives '\0', so a reply too short for the position tested never matches a letter or
  // digit.
  return position >= 1 && position <= text.size() ? text[position - 1] : '\0';
}

// Model letters that mean a vertical machine on a QVX controller.
bool IsVerticalLetter(char letter) {
  return std::string_view("ABCDFGKLMN").find(letter) != std::string_view::npos;
}

bool IsHorizontalLetter(char letter) { return letter == 'E' || letter == 'H'; }

bool IsPrsLetter(char letter) { return letter == 'P' || letter == 'R' || letter == 'S'; }

}  // namespace

std::string ModelFromReply(const std::string& reply) {
  return reply.size() < 2 ? std::string() : common::Trim(reply.substr(1));
}

// Reads are sent in a fixed order.
bool IdentifyMachine(Program& program) {
  auto& commands = program.commands;
  auto& strings = program.strings;
  MachineFlags& m = program.machine;

  // An empty reply or one not starting with '%' counts as a silent controller.
  if (At(Read(program, "#%B6"), 1) != '%') {
    commands.DisplayLine(
        strings.GetText(kTextController) + ": " + strings.GetText(kTextControllerSilent), 1);
    // Waits for the operator to acknowledge before reporting failure, so the message is seen
    // before the program ends.
    commands.AskString(strings.GetText(kTextAcknowledge));
    return false;
  }
  commands.DisplayLine(
      strings.GetText(kTextController) + ": " + strings.GetText(kTextControllerAnswers), 1);

  m.bOptionB68 = At(Read(program, "#%B68,2"), 2) != '0';
  const std::string rb7 = Read(program, "#>RB7");
  // The size check keeps the compare in range: "QVX" must be the fifth to seventh characters of a
  // reply at least seven characters long.
  m.bQvxController = rb7.size() >= 7 && rb7.compare(4, 3, "QVX") == 0;
  // These replies are never fetched; only the commands are sent, in order.
  for (const char* command : kUnusedReads) commands.SendCommand(command);
  // Exactly one drive flag is set: a '1' as the second reply character means motor-driven, and
  // anything else, including a short reply, means manual.
  if (At(Read(program, "#%B88"), 2) == '1') {
    m.bDccMachine = true;
  } else {
    m.bManualMachine = true;
  }
  m.sMachineModel = ModelFromReply(Read(program, "#>RE12"));
  m.bModelPRS = IsPrsLetter(At(m.sMachineModel, 1));

  if (m.bQvxController) {
    // The QVX family tells the machine kind by the model letter.
    m.sMachineModel = ModelFromReply(Read(program, "#>RE12"));
    const char letter = At(m.sMachineModel, 1);
    m.bModelPRS = IsPrsLetter(letter);
    // A letter in neither set leaves both kind flags clear, which leads to the operator question
    // below.
    if (IsVerticalLetter(letter)) m.bVerticalMachine = true;
    if (IsHorizontalLetter(letter)) m.bHorizontalMachine = true;
  } else {
    // Without a QVX controller the operator types the model, and only trailing blanks are removed.
    m.sMachineModel = common::TrimTrailing(commands.AskString(strings.GetText(kTextAskModel)));
  }
  // Only "Y" chooses vertical; any other answer sets horizontal, so exactly one kind flag is set
  // afterwards.
  if (!m.bVerticalMachine && !m.bHorizontalMachine) {
    if (commands.AskYesNo(strings.GetText(kTextAskVertical)) == "Y") {
      m.bVerticalMachine = true;
    } else {
      m.bHorizontalMachine = true;
    }
  }
  return true;
}

// Kind and drive lines appear only for flags that are set, while the QVX and option B68 lines are
// always shown as the Yes or No text. The Yes and No texts double as the motor-driven and manual
// drive words.
void ShowMachineSummary(Program& program) {
  auto& strings = program.strings;
  const MachineFlags& m = program.machine;
  const auto line = [&](std::int32_t label, const std::string& value) {
    program.commands.DisplayLine(strings.GetText(label) + ": " + value, 1);
  };
  const auto yes_no = [&](bool flag) { return strings.GetText(flag ? kTextYes : kTextNo); };
  if (m.bVerticalMachine) line(kTextKind, strings.GetText(kTextVertical));
  if (m.bHorizontalMachine) line(kTextKind, strings.GetText(kTextHorizontal));
  if (m.bDccMachine) line(kTextDrive, strings.GetText(kTextYes));
  if (m.bManualMachine) line(kTextDrive, strings.GetText(kTextNo));
  line(kTextQvx, yes_no(m.bQvxController));
  line(kTextOptionB68, yes_no(m.bOptionB68));
  line(kTextModel, m.sMachineModel);
}

}  // namespace quillon
