/*
 * Runs a Quillon session in order. It connects to the host, loads the string table in the host's
 * language and verifies it against a known check text, then installs the translated dialog texts.
 * It then shows the banner, sends "IL" and "ME", identifies the machine, shows the summary and
 * loops in the main menu. ExitProgram is the common way out, used by the menu, by a failed
 * identification and by PromptInput on a cancel.
 */
#include "main/main_sequence.h"

#include <string>

#include "common/text.h"
#include "host/host_link.h"
#include "main/machine_identification.h"
#include "main/menu_prompt.h"
#include "main/own_texts.h"
#include "platform/product.h"
#include "procedures/axis_measurement/measure_axis_linearity.h"
#include "procedures/bar_editor/edit_step_bar_data.h"
#include "procedures/compensation/update_compensation.h"
#include "procedures/probe_setup/set_up_probe_head.h"
#include "program/dialogue.h"
#include "program/program.h"

namespace quillon {

namespace {

constexpr std::int32_t kTextCheck = 164001;
constexpr std::int32_t kTextBanner = 164002;
constexpr std::int32_t kTextIdentifying = 164014;
constexpr std::int32_t kTextGoodbye = 164039;
constexpr std::int32_t kTextMenuFirst = 164146;  // five menu lines
constexpr std::int32_t kTextMenuLast = 164150;
constexpr std::int32_t kTextMenuPrompt = 164151;

// Each pass sends "ME" and redraws the blank line, the five menu texts and another blank line
// before asking.
[[noreturn]] void RunMenu(Program& program) {
  for (;;) {
    program.commands.SendCommand("ME");
    Show(program, "");
    for (std::int32_t id = kTextMenuFirst; id <= kTextMenuLast; ++id) {
      Show(program, program.strings.GetText(id));
    }
    Show(program, "");
    std::string answer;
    // PromptChoice accepts only choices listed in the prompt text and returns them upper-cased.
    // Choice "5" leaves through ExitProgram; the other choices return here for the next pass.
    const std::string choice = common::Upper(
        PromptChoice(program, program.strings.GetText(kTextMenuPrompt), answer, "1", kAskOperator));
    if (choice == "1") {
      MeasureAxisLinearity(program);
    } else if (choice == "2") {
      SetUpProbeHead(program);
    } else if (choice == "3") {
      UpdateCompensation(program);
    } else if (choice == "4") {
      EditStepBarData(program);
    } else if (choice == "5") {
      ExitProgram(program);
    }
  }
}

}  // namespace

void Main(Program& program) {
  program.link.ConnectToHost();

  // Without a host context the language is 0.
  std::int32_t language = program.link.gContext ? program.link.gContext->language() : 0;
  program.strings.InitStrings();
  program.strings.SetLanguage(language);
  // A table whose check text differs is treated as missing or foreign, and the failure status is
  // set before EndProgram so the caller sees a failed run.
  if (program.strings.LoadText(kTextCheck) != kStringTableCheck) {
    Show(program, kStringTableError);
    program.strings.CloseStrings();
    // The run did not do what it was started for: say so to the caller.
    program.link.exit_status = host::kExitFailure;
    program.link.EndProgram();
  }
  // Quillon's own dialogs speak the operator's language from here on.
  program.platform.SetDialogTexts(DialogTextsFrom(program.strings));

  Show(program, program.strings.GetText(kTextBanner) + " " +
                    std::to_string(platform::kVersionMajor) + "." +
                    std::to_string(platform::kVersionMinor) + "  " + kReleaseDate);
  Show(program, "");
  program.commands.SendCommand("IL");
  program.commands.SendCommand("ME");
  Show(program, program.strings.GetText(kTextIdentifying));
  Show(program, "");

  // The reset is needed because IdentifyMachine only sets flags to true; the temperature command
  // is cleared with it.
  program.machine = MachineFlags{};
  program.TemperatureCommand.clear();
  if (!IdentifyMachine(program)) ExitProgram(program);
  ShowMachineSummary(program);
  RunMenu(program);
}

void ExitProgram(Program& program) {
  // "MN" is sent only when identification found a motor-driven machine.
  if (program.machine.bDccMachine) program.commands.SendCommand("MN");
  Show(program, program.strings.GetText(kTextGoodbye));
  // The string table is closed only after the goodbye text has been fetched from it.
  program.strings.CloseStrings();
  program.link.EndProgram();
}

}  // namespace quillon
