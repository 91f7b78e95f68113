/*
 * Turns the program's message box and input box into a question-and-answer exchange on an
 * OperatorChannel. AskMessageBox builds its prompt from the title (the product name when the title
 * is empty), the text and a hint of the choices. It then loops on Ask until an answer names a
 * button, showing a reminder after each answer it does not know. AskInputBox asks once. Both treat
 * a missing answer (nullopt) as the end of input and cancel.
 */
#include "platform/console/console_dialogs.h"

#include <algorithm>
#include <cctype>

#include "platform/product.h"

namespace platform {

namespace {

// Takes its argument by value so the caller's string is left alone. The cast through unsigned char
// keeps std::tolower defined for bytes above 127.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Whether `answer` is one of the blank-separated words of `words`.
bool IsWordOf(const std::string& answer, const std::string& words) {
  std::size_t start = 0;
  while (start < words.size()) {
    std::size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    // The answer arrives already lowered, so the words in `words` may be written in any case.
    // Empty pieces from doubled blanks are skipped: "oui  o" matches "o".
    if (end > start && Lower(words.substr(start, end - start)) == answer) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

MessageResult AskMessageBox(OperatorChannel& channel, const MessageBoxRequest& request,
                            const DialogTexts& texts) {
  const std::string title = request.title.empty() ? kProductName : request.title;
  if (request.buttons == MessageButtons::kOk) {
    channel.Show("[" + title + "] " + request.text);
    return MessageResult::kOk;
  }
  const bool yes_no = request.buttons == MessageButtons::kYesNo;
  const bool second = request.default_button == DefaultButton::kSecond;
  const MessageResult first_result = yes_no ? MessageResult::kYes : MessageResult::kOk;
  const MessageResult second_result = yes_no ? MessageResult::kNo : MessageResult::kCancel;
  const std::string choices = yes_no ? (second ? texts.yes_no_hint_no : texts.yes_no_hint_yes)
                                     : (second ? "(ok/CANCEL)" : "(OK/cancel)");
  for (;;) {
    const auto answer = channel.Ask("[" + title + "] " + request.text + " " + choices);
    if (!answer) return second_result;  // end of input: the safe button
    const std::string a = Lower(Trimmed(*answer));
    // An answer that is empty after trimming picks the default button. With kSecond that is No or
    // Cancel; otherwise it is Yes or OK.
    if (a.empty()) return second ? second_result : first_result;
    // The operator's language's words, and the English ones in every language.
    if (yes_no && (IsWordOf(a, texts.yes_words) || a == "y" || a == "yes"))
      return MessageResult::kYes;
    if (yes_no && (IsWordOf(a, texts.no_words) || a == "n" || a == "no")) return MessageResult::kNo;
    if (!yes_no && (a == "o" || a == "ok")) return MessageResult::kOk;
    if (!yes_no && (a == "c" || a == "cancel")) return MessageResult::kCancel;
    channel.Show(yes_no ? texts.answer_yes_no : "Please answer OK or CANCEL.");
  }
}

std::string AskInputBox(OperatorChannel& channel, const std::string& prompt,
                        const std::string& title, const std::string& preset) {
  std::string shown = "[" + (title.empty() ? std::string(kProductName) : title) + "] " + prompt;
  if (!preset.empty()) shown += " [" + preset + "]";
  const auto answer = channel.Ask(shown);
  if (!answer) return "";  // end of input: cancel
  // The preset is taken only on an interactive channel. Elsewhere an empty line is returned as the
  // empty answer.
  if (answer->empty() && channel.Interactive()) return preset;
  return *answer;
}

}  // namespace platform
