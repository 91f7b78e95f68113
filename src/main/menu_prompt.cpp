/*
 * Implements the input dialog loop, the parsing of "(a/b/c)" choice lists from a prompt's text,
 * the choice prompt built on those two and the echo shared by the local prompts. PromptChoice gets
 * its answers through PromptInput and finishes with EchoPrompt.
 */
#include "main/menu_prompt.h"

#include "common/app_error.h"
#include "common/text.h"
#include "main/main_sequence.h"
#include "program/program.h"

namespace quillon {

namespace {

constexpr std::int32_t kTextInputTitle = 164152;
constexpr std::size_t kLongestAnswer = 80;
constexpr std::int32_t kErrInvalidArgument = 5;

std::string WithoutLeadingBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

// Each new try presets the default again, so text typed in a try that was too long is not kept.
std::string PromptInput(Program& program, const std::string& prompt, std::string& answer,
                        const std::string& default_answer) {
  const std::string shown = WithoutLeadingBlanks(prompt);
  const std::string title = program.strings.GetText(kTextInputTitle);
  for (;;) {
    const std::string typed = program.platform.InputBox(shown, title, default_answer);
    // Only a field that is truly empty ends the program; a field of blanks trims to "" and is
    // returned as an empty answer.
    if (typed.empty()) ExitProgram(program);
    answer = common::Trim(typed);
    // The limit applies after trimming, so an answer of 81 characters is asked for again.
    if (answer.size() <= kLongestAnswer) return answer;
  }
}

// "Pick (1/2/3)" gives {"1","2","3"}, "(A//B)" gives {"A","","B"} and "()" gives one empty choice.
// The pieces are neither trimmed nor upper-cased.
std::vector<std::string> PromptChoices(const std::string& prompt) {
  std::vector<std::string> choices;
  const auto open = prompt.find('(');
  if (open == std::string::npos) return choices;
  const auto close = prompt.find(')', open + 1);
  if (close == std::string::npos) return choices;
  const std::string list = prompt.substr(open + 1, close - open - 1);
  std::size_t start = 0;
  for (;;) {
    const auto slash = list.find('/', start);
    // With no "/" left, npos as the length takes the rest of the list.
    choices.push_back(list.substr(start, slash == std::string::npos ? slash : slash - start));
    if (slash == std::string::npos) return choices;
    start = slash + 1;
  }
}

std::string PromptChoice(Program& program, const std::string& prompt, std::string& answer,
                         const std::string& default_answer, const std::string& mode) {
  const std::vector<std::string> choices = PromptChoices(prompt);
  if (choices.empty()) {
    throw common::AppError(kErrInvalidArgument, "Main.PromptChoice",
                           "The prompt \"" + prompt + "\" offers no choices in parentheses");
  }
  const bool ask = mode == kAskOperator;
  for (;;) {
    if (ask) {
      PromptInput(program, prompt, answer, default_answer);
    } else {
      answer = default_answer;
    }
    // Only the answer is upper-cased before it is compared with the choices as written.
    const std::string upper = common::Upper(answer);
    for (const auto& choice : choices) {
      if (upper == choice) {
        // Choice answers are echoed to the display only, never to the report.
        EchoPrompt(program, prompt, mode, answer, false);
        return upper;
      }
    }
    if (!ask) {
      throw common::AppError(kErrInvalidArgument, "Main.PromptChoice",
                             "The automatic answer \"" + default_answer +
                                 "\" is not one of the choices of \"" + prompt + "\"");
    }
  }
}

void EchoPrompt(Program& program, const std::string& prompt, const std::string& mode,
                const std::string& answer, bool to_report) {
  const std::string shown = mode == kAskOperator ? prompt : prompt + ">";
  const std::string line = shown + ": " + answer;
  program.commands.DisplayLine(line, 1);
  if (to_report) program.commands.ReportLine(line, 1);
}

}  // namespace quillon
