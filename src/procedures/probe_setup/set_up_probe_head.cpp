#include "procedures/probe_setup/set_up_probe_head.h"

#include <cstdint>

#include "program/dialogue.h"
#include "program/program.h"
#include "texts/number_format.h"

namespace quillon {

namespace {

// Operator texts of the probe head set-up.
constexpr std::int32_t kTextRotate = 164142;
constexpr std::int32_t kTextAngleA = 164143;
constexpr std::int32_t kTextAngleB = 164144;
constexpr std::int32_t kTextCalibrate = 164040;
constexpr std::int32_t kTextTouchSphereQvx = 164041;
constexpr std::int32_t kTextTouchSphere = 164042;
constexpr std::int32_t kTextCalibrateAgain = 164043;

// Part of the command, not an operator text: the controller shows it as it
// stands.
constexpr char kRotateWait[] = "OW @Position probe to allow probe head to rotate. Press RECORD.@";
// The reference sphere's diameter in mm.
constexpr double kSphereDiameter = 19.05;

// The calibration command's prefix for the controller family and option.
const char* CalibrationPrefix(const MachineFlags& m) {
  if (m.bQvxController) return m.bOptionB68 ? "CF FXOF," : "CF FX,";
  return m.bOptionB68 ? "CF SPOF" : "SF SP";
}

}  // namespace

std::string AngleText(double degrees) {
  std::string text = texts::NumToText(degrees);
  if (text.rfind(".", 0) == 0) return "0" + text;
  if (text.rfind("-.", 0) == 0) return "-0" + text.substr(1);
  return text;
}

void SetUpProbeHead(Program& program) {
  host::Commands& commands = program.commands;
  const MachineFlags& m = program.machine;

  while (commands.AskYesNo(Text(program, kTextRotate)) == "Y") {
    const double a = commands.AskReal(Text(program, kTextAngleA));
    const double b = commands.AskReal(Text(program, kTextAngleB));
    commands.SendCommand(kRotateWait);
    commands.SendCommand("M9 A" + AngleText(a) + ",B" + AngleText(b));
  }

  if (commands.AskYesNo(Text(program, kTextCalibrate)) != "Y") return;
  do {
    commands.SendCommand(CalibrationPrefix(m) + texts::NumToText(kSphereDiameter));
    if (m.bDccMachine) {
      commands.SendCommand("MN;AH;MN");
    } else if (m.bManualMachine) {
      Show(program, Text(program, m.bQvxController ? kTextTouchSphereQvx : kTextTouchSphere));
      commands.SendCommand("CH");
    }
  } while (commands.AskYesNo(Text(program, kTextCalibrateAgain)) == "Y");
}

}  // namespace quillon
