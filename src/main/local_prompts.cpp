/*
 * Implements the local prompts by taking an answer from the input dialog in the ask-the-operator
 * mode, or the default answer otherwise, then checking it and echoing it through EchoPrompt.
 * Yes/No prompts use a platform message box instead of the input dialog. Integer and real prompts
 * share PromptNumber. PromptNumber reads an optional range from the prompt text with FindRangeText
 * and loops until an answer parses and falls inside that range. In the automatic mode the default
 * cannot change between passes, so a rejected default raises AppError instead of looping.
 */
#include "main/local_prompts.h"

#include <algorithm>

#include "common/app_error.h"
#include "common/text.h"
#include "main/menu_prompt.h"
#include "program/program.h"
#include "texts/number_syntax.h"

namespace quillon {

namespace {

constexpr std::int32_t kTextYesNoTitle = 164153;
constexpr std::int32_t kErrInvalidArgument = 5;

// Fills `answer` in both modes, so callers read the same reference whether the operator typed it
// or the default was taken; in the asking mode a cancel ends the program inside PromptInput.
std::string Answer(Program& program, const std::string& prompt, std::string& answer,
                   const std::string& default_answer, const std::string& mode) {
  if (mode == kAskOperator) return PromptInput(program, prompt, answer, default_answer);
  answer = default_answer;
  return answer;
}

// The routine name becomes the error source, for example "Main.PromptInteger".
[[noreturn]] void RejectDefault(const char* routine, const std::string& prompt,
                                const std::string& default_answer) {
  throw common::AppError(
      kErrInvalidArgument, std::string("Main.") + routine,
      "The automatic answer \"" + default_answer + "\" is not accepted by \"" + prompt + "\"");
}

// The answer is always "Y" or "N" in either mode, and it is echoed to both the display and the
// report.
std::string YesNo(Program& program, const std::string& prompt, std::string& answer,
                  const std::string& mode, bool no_is_default) {
  if (mode == kAskOperator) {
    platform::MessageBoxRequest box;
    box.text = prompt + "?";
    box.title = program.strings.GetText(kTextYesNoTitle);
    box.buttons = platform::MessageButtons::kYesNo;
    box.icon = platform::MessageIcon::kQuestion;
    // For PromptNoDefault the second button, No, is preselected, matching the automatic answer
    // "N".
    box.default_button =
        no_is_default ? platform::DefaultButton::kSecond : platform::DefaultButton::kFirst;
    // Any box result other than kYes is taken as "N".
    answer = program.platform.MessageBox(box) == platform::MessageResult::kYes ? "Y" : "N";
  } else {
    answer = no_is_default ? "N" : "Y";
  }
  EchoPrompt(program, prompt, mode, answer, true);
  return answer;
}

// The shared loop of PromptInteger and PromptReal; `parse` gives the value
// of an answer or nullopt, `bound` the value of a range bound.
template <typename T, typename Parse, typename Bound>
T PromptNumber(Program& program, const char* routine, const std::string& prompt, T& value,
               const std::string& default_answer, const std::string& mode, Parse parse,
               Bound bound) {
  // The range stays empty unless both bound texts parse, and an empty range accepts any number.
  std::optional<std::pair<T, T>> range;
  if (const auto text = FindRangeText(prompt)) {
    const auto lower = bound(text->lower);
    const auto upper = bound(text->upper);
    // A range written high to low collapses onto its lower bound: "(5 TO 2)" gives the pair (5,
    // 5), so only 5 is accepted.
    if (lower && upper) range = std::pair<T, T>(*lower, std::max(*lower, *upper));
  }
  for (;;) {
    std::string answer;
    // The return value is not needed here, because Answer has already written the result into
    // `answer`.
    Answer(program, prompt, answer, default_answer, mode);
    const std::optional<T> number = parse(answer);
    // The echo happens only on acceptance, so the report shows the accepted answer and none of the
    // rejected tries.
    if (number && (!range || (*number >= range->first && *number <= range->second))) {
      EchoPrompt(program, prompt, mode, answer, true);
      value = *number;
      return value;
    }
    // In the asking mode a rejected answer simply asks again with the same default preset.
    if (mode != kAskOperator) RejectDefault(routine, prompt, default_answer);
  }
}

}  // namespace

// For "Count (1 TO 10)" the search finds "(" at 6 and " TO " at 8, giving the lower text "1" and
// the upper text "10".
std::optional<RangeText> FindRangeText(const std::string& prompt) {
  const auto open = prompt.find('(');
  if (open == std::string::npos) return std::nullopt;
  // " TO " is looked for only after the "(" and in an upper-cased copy, so any letter case
  // matches. The positions found there are then used on the original prompt, which relies on
  // upper-casing leaving every character in place.
  const auto to = common::Upper(prompt).find(" TO ", open + 1);
  if (to == std::string::npos) return std::nullopt;
  // Starting at to + 5 skips the character right after " TO ", so "(1 TO )" has no range and an
  // upper text always has at least one character.
  const auto close = prompt.find(')', to + 5);
  if (close == std::string::npos) return std::nullopt;
  return RangeText{prompt.substr(open + 1, to - open - 1), prompt.substr(to + 4, close - to - 4)};
}

// Applies no check at all: whatever is typed or defaulted is echoed to the display and the report
// and returned.
std::string PromptText(Program& program, const std::string& prompt, std::string& answer,
                       const std::string& default_answer, const std::string& mode) {
  Answer(program, prompt, answer, default_answer, mode);
  EchoPrompt(program, prompt, mode, answer, true);
  return answer;
}

std::string PromptYesDefault(Program& program, const std::string& prompt, std::string& answer,
                             const std::string& mode) {
  return YesNo(program, prompt, answer, mode, false);
}

std::string PromptNoDefault(Program& program, const std::string& prompt, std::string& answer,
                            const std::string& mode) {
  return YesNo(program, prompt, answer, mode, true);
}

// Parses answers with IntegerValue and range bounds with IntegerBound, and uses "PromptInteger" as
// the name in a rejection error.
std::int32_t PromptInteger(Program& program, const std::string& prompt, std::int32_t& value,
                           const std::string& default_answer, const std::string& mode) {
  return PromptNumber<std::int32_t>(
      program, "PromptInteger", prompt, value, default_answer, mode,
      [](const std::string& t) { return IntegerValue(t); },
      [](const std::string& t) { return IntegerBound(t); });
}

// Works the same way through RealValue and RealBound.
double PromptReal(Program& program, const std::string& prompt, double& value,
                  const std::string& default_answer, const std::string& mode) {
  return PromptNumber<double>(
      program, "PromptReal", prompt, value, default_answer, mode,
      [](const std::string& t) { return RealValue(t); },
      [](const std::string& t) { return RealBound(t); });
}

}  // namespace quillon
