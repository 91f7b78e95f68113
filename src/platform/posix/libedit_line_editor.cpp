// The POSIX line editor: libedit, with emacs keys, the user's ~/.editrc, a
// history of earlier answers and file-name completion on the Tab key.
#include <histedit.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/console/line_editor.h"
#include "platform/console/terminal_file_dialog.h"

namespace platform {

namespace {

// The libedit state: the line editor, its history, and what the current
// question needs for the prompt and the completion.
struct Editor : LineEditor {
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
    if (line == nullptr || past == nullptr) return;
    HistEvent event;
    history(past, &event, H_SETSIZE, 200);
    history(past, &event, H_SETUNIQUE, 1);
    el_set(line, EL_CLIENTDATA, this);
    el_set(line, EL_EDITOR, "emacs");
    el_set(line, EL_SIGNAL, 1);
    el_set(line, EL_PROMPT, &Editor::Prompt);
    el_set(line, EL_HIST, history, past);
    el_set(line, EL_ADDFN, "quillon-complete", "Complete a file name", &Editor::Complete);
    el_set(line, EL_BIND, "^I", "quillon-complete", nullptr);
    el_source(line, nullptr);  // the user's ~/.editrc, when there is one
  }

  ~Editor() override {
    if (line != nullptr) el_end(line);
    if (past != nullptr) history_end(past);
  }

  bool ok() const { return line != nullptr && past != nullptr; }

  static Editor* Of(EditLine* line) {
    void* data = nullptr;
    el_get(line, EL_CLIENTDATA, &data);
    return static_cast<Editor*>(data);
  }

  static char* Prompt(EditLine* line) { return Of(line)->prompt.data(); }

  static unsigned char Complete(EditLine* line, int) {
    Editor* self = Of(line);
    if (self->kind != AnswerKind::kFileName) return CC_ERROR;
    const LineInfo* info = el_line(line);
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
    return completion.insert.empty() ? CC_REFRESH_BEEP : CC_REFRESH;
  }

  std::optional<std::string> Read(const std::string& question, AnswerKind answer_kind,
                                  const std::string& answer_folder) override {
    prompt = question;
    kind = answer_kind;
    folder = answer_folder;
    int count = 0;
    const char* read = el_gets(line, &count);
    if (read == nullptr || count <= 0) {
      std::fputc('\n', stdout);
      std::fflush(stdout);
      return std::nullopt;
    }
    std::string answer(read, static_cast<std::size_t>(count));
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    if (!answer.empty()) {
      HistEvent event;
      history(past, &event, H_ENTER, answer.c_str());
    }
    return answer;
  }
};

}  // namespace

std::unique_ptr<LineEditor> OpenTerminalLineEditor() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  auto editor = std::make_unique<Editor>();
  if (!editor->ok()) return nullptr;
  return editor;
}

}  // namespace platform
