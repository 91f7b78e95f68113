/*
 * TerminalChannel shows text to the operator and asks questions on the streams it is given. Only
 * the real std::cin and std::cout, both on a terminal, get a libedit editor with history and Tab
 * completion of file names; any other streams are read with getline. The Editor keeps the current
 * question's prompt, answer kind and folder, and its static libedit callbacks reach them through
 * EL_CLIENTDATA. Ask returns nullopt at end of input.
 */
#include "platform/posix/terminal_channel.h"

#include <histedit.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/posix/terminal_file_dialog.h"

namespace platform {

// The libedit state: the line editor, its history, and what the current
// question needs for the prompt and the completion.
struct TerminalChannel::Editor {
  EditLine* line = nullptr;
  History* past = nullptr;
  std::string prompt;
  AnswerKind kind = AnswerKind::kText;
  std::string folder;

  Editor() {
    // libedit decodes multibyte input by the character type of the locale.
    std::setlocale(LC_CTYPE, "");
    line = el_init("quillon", stdin, stdout, stderr);
    past = history_init();
    // After a partial init, ok() is false and the channel discards the editor; the destructor
    // frees whichever part exists.
    if (line == nullptr || past == nullptr) return;
    HistEvent event;
    history(past, &event, H_SETSIZE, 200);
    // History keeps 200 entries and skips a line equal to the one before it.
    history(past, &event, H_SETUNIQUE, 1);
    // The static callbacks below find this Editor through the client data.
    el_set(line, EL_CLIENTDATA, this);
    el_set(line, EL_EDITOR, "emacs");
    // Lets libedit handle signals itself while it reads a line.
    el_set(line, EL_SIGNAL, 1);
    el_set(line, EL_PROMPT, &Editor::Prompt);
    el_set(line, EL_HIST, history, past);
    el_set(line, EL_ADDFN, "quillon-complete", "Complete a file name", &Editor::Complete);
    el_set(line, EL_BIND, "^I", "quillon-complete", nullptr);
    el_source(line, nullptr);  // the user's ~/.editrc, when there is one
  }

  ~Editor() {
    if (line != nullptr) el_end(line);
    if (past != nullptr) history_end(past);
  }

  bool ok() const { return line != nullptr && past != nullptr; }

  static Editor* Of(EditLine* line) {
    void* data = nullptr;
    el_get(line, EL_CLIENTDATA, &data);
    return static_cast<Editor*>(data);
  }

  // The prompt text stays valid until the next Read assigns a new prompt.
  static char* Prompt(EditLine* line) { return Of(line)->prompt.data(); }

  static unsigned char Complete(EditLine* line, int) {
    Editor* self = Of(line);
    // Tab completes only for file-name questions; for any other kind it reports an error.
    if (self->kind != AnswerKind::kFileName) return CC_ERROR;
    const LineInfo* info = el_line(line);
    // Only the text before the cursor is completed, against the question's folder.
    const std::string typed(info->buffer, info->cursor);
    const FileNameCompletion completion = CompleteFileName(typed, self->folder);
    if (!completion.insert.empty() && el_insertstr(line, completion.insert.c_str()) != 0) {
      return CC_ERROR;
    }
    if (!completion.candidates.empty()) {
      std::fputc('\n', stdout);
      for (const auto& name : completion.candidates) std::fprintf(stdout, "  %s\n", name.c_str());
      std::fflush(stdout);
      return CC_REDISPLAY;
    }
    // When nothing was inserted and no candidates were listed, the terminal beeps.
    return completion.insert.empty() ? CC_REFRESH_BEEP : CC_REFRESH;
  }

  std::optional<std::string> Read(const std::string& question, AnswerKind answer_kind,
                                  const std::string& answer_folder) {
    prompt = question;
    kind = answer_kind;
    folder = answer_folder;
    int count = 0;
    const char* read = el_gets(line, &count);
    // At end of input or on a read error a newline is printed, so later output starts on a fresh
    // line.
    if (read == nullptr || count <= 0) {
      std::fputc('\n', stdout);
      std::fflush(stdout);
      return std::nullopt;
    }
    std::string answer(read, static_cast<std::size_t>(count));
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    // Empty answers are still returned, but they are not stored in the history.
    if (!answer.empty()) {
      HistEvent event;
      history(past, &event, H_ENTER, answer.c_str());
    }
    return answer;
  }
};

TerminalChannel::TerminalChannel(std::istream& in, std::ostream& out) : in_(in), out_(out) {
  // Piped or scripted input skips libedit and goes through getline.
  if (&in == &std::cin && &out == &std::cout && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    auto editor = std::make_unique<Editor>();
    if (editor->ok()) editor_ = std::move(editor);
  }
}

TerminalChannel::~TerminalChannel() = default;

void TerminalChannel::Show(const std::string& text) { out_ << text << '\n' << std::flush; }

std::optional<std::string> TerminalChannel::Ask(const std::string& prompt, AnswerKind kind,
                                                const std::string& folder) {
  // For example, "Name" becomes "Name> ", and an empty prompt becomes "> ".
  const std::string shown = prompt + (prompt.empty() ? "" : " ") + "> ";
  if (editor_) {
    // Pending output is flushed before libedit writes straight to stdout, so the order on screen
    // is kept.
    out_ << std::flush;
    return editor_->Read(shown, kind, folder);
  }
  out_ << shown << std::flush;
  std::string line;
  if (!std::getline(in_, line)) {
    out_ << '\n';
    return std::nullopt;
  }
  // Removes the carriage return that CRLF input leaves on the line.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace platform
