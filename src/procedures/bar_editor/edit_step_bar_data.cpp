#include "procedures/bar_editor/edit_step_bar_data.h"

#include <cstdint>
#include <string>

#include "procedures/bar_editor/bar_entry.h"
#include "procedures/bar_editor/editor_dialogue.h"
#include "procedures/bar_editor/list_step_bar_data.h"
#include "program/program.h"
#include "program/step_bar_file.h"
#include "texts/message_format.h"
#include "ui/file_selection.h"
#include "ui/paths.h"

namespace quillon {

namespace {

constexpr std::int32_t kTextReadMessages = 164013;
constexpr std::int32_t kTextCorrectExisting = 164044;
constexpr std::int32_t kTextFirstMessage = 164045;  // four messages, 164045 to 164048
constexpr std::int32_t kTextLastMessage = 164048;
constexpr std::int32_t kTextList = 164065;
constexpr std::int32_t kTextCorrect = 164066;
constexpr std::int32_t kTextWritten = 164075;
constexpr std::int32_t kTextSelectTitle = 164154;
constexpr std::int32_t kTextFileLabel = 164155;
constexpr std::int32_t kTextNoSuchFolder = 164403;
constexpr std::int32_t kTextChooseAnotherName = 164404;
constexpr std::int32_t kTextNotWritten = 164405;

// Lets the operator choose the data file; "" when the operator cancels. A
// file whose folder does not exist is refused at once, before the operator
// types a whole bar that could not be written there.
std::string ChooseFile(Program& program) {
  for (;;) {
    std::string file_name, folder;
    const std::string path =
        ui::SelectFile(program.platform, file_name, folder, program.platform.AppFolder(),
                       quillon::Text(program, kTextSelectTitle));
    if (path.empty() || folder.empty() || ui::FolderExists(folder)) return path;
    quillon::Show(program, quillon::Text1(program, kTextNoSuchFolder, path));
  }
}

// Writes the record to `path`. When the file cannot be written the operator
// is told why and asked for another name, so that what was typed is never
// dropped; a cancel leaves the data unwritten, and says so.
void WriteData(Program& program, std::string path) {
  for (;;) {
    std::string error;
    if (WriteStepBarData(program.platform, path, program.step_bar, error)) {
      program.DataFilePath = path;
      quillon::Show(program, quillon::Text1(program, kTextWritten, path));
      return;
    }
    quillon::Show(program, error);
    quillon::Show(program, quillon::Text(program, kTextChooseAnotherName));
    path = ChooseFile(program);
    if (path.empty()) return quillon::Show(program, quillon::Text(program, kTextNotWritten));
  }
}

// Reads the file to be corrected into the record. A file that cannot be
// read, or that menu choice 1 could not measure with, leaves the record as
// it was; the operator is told why and false comes back.
bool ReadFileToCorrect(Program& program, const std::string& path) {
  StepBarData read = program.step_bar;
  std::string error;
  if (!ReadStepBarData(path, read, error)) {
    quillon::Show(program, error);
    return false;
  }
  if (const std::string problem = MeasurableProblem(read); !problem.empty()) {
    quillon::Show(program, "Step bar data file " + path + " cannot be corrected: " + problem);
    return false;
  }
  program.step_bar = read;
  return true;
}

void OfferListing(Program& program) {
  if (bar_editor::AskYes(program, quillon::Text(program, kTextList))) ListStepBarData(program);
}

}  // namespace

void EditStepBarData(Program& program) {
  const bool correct = bar_editor::AskYes(program, quillon::Text(program, kTextCorrectExisting));

  const std::string path = ChooseFile(program);
  if (path.empty()) return;
  program.DataFilePath = path;

  quillon::Show(program, "");
  quillon::Show(program, quillon::Text(program, kTextFileLabel) + path);
  quillon::Show(program, "");
  for (std::int32_t id = kTextFirstMessage; id <= kTextLastMessage; ++id)
    program.commands.MessageCommand(quillon::Text(program, id));
  program.commands.SendCommand("PM");
  program.commands.AskString(quillon::Text(program, kTextReadMessages));

  if (correct) {
    if (!ReadFileToCorrect(program, path)) return;
  } else {
    if (!bar_editor::EnterNewBar(program)) return;
  }

  OfferListing(program);
  if (bar_editor::AskYes(program, quillon::Text(program, kTextCorrect)))
    bar_editor::CorrectStepBarData(program);

  // The file is rewritten even when nothing changed. The listing is offered
  // in every case, so what was entered reaches the report.
  WriteData(program, path);
  OfferListing(program);
}

}  // namespace quillon
