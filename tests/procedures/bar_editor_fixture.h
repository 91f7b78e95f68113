// A Program attached to a recording host, with the step bar data editor's
// texts in a small string table, for the tests of the editor's parts.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "../support/temp_files.h"
#include "program_fixture.h"

namespace quillon::testing {

// The English table plus the editor's IDs; std::map::insert keeps an ID that EnglishTexts already
// holds, so the base text wins on a clash. "?1?", "?2?" and "?3?" are filled in by the editor, as
// in "Face ?1? position" posted as "Face 1 position".
inline std::map<std::uint32_t, std::string> EditorTexts() {
  auto texts = EnglishTexts();
  const std::map<std::uint32_t, std::string> editor = {
      {164013, "Read, then ENTER"},
      {164044, "Correct a file?"},
      {164045, "STEP BAR DATA"},
      {164046, "Positions from face 0"},
      {164047, "Points typed or measured"},
      {164048, "Certificate at hand"},
      {164049, "MOORE?"},
      {164050, "Faces (5 to 50)"},
      {164051, "Face ?1? position"},
      {164052, "Measure points?"},
      {164053, "Plane points (3 to 10)"},
      {164054, "Line points (2 to 10)"},
      {164055, "Bar along ?1?, ?2?, top ?3?"},
      {164056, "Touch start face ?1?"},
      {164057, "Plane from ?1?"},
      {164058, "Touch plane point ?1?"},
      {164059, "Line from ?1?"},
      {164060, "Touch line point ?1?"},
      {164061, "MOORE rule"},
      {164062, "WEBBER rule"},
      {164063, "Plane ?2? ?1?"},
      {164064, "Line ?2? ?1?"},
      {164065, "List?"},
      {164066, "Correct?"},
      {164067, "Face ?1?"},
      {164068, "Change face ?1??"},
      {164069, "Correct a plane point?"},
      {164070, "Point (1 to ?1?)"},
      {164071, "Current values"},
      {164072, "New X"},
      {164073, "New Y"},
      {164074, "Correct a line point?"},
      {164075, "Written to ?1?"},
      {164093, "Bar maker"},
      {164094, "Certified face positions in mm"},
      {164095, "Face "},
      {164096, "Plane points in mm"},
      {164097, "No.          X           Y"},
      {164098, "Line points in mm"},
      {164154, "Select the step bar data file"},
      {164155, "Step bar data file: "},
      {164401, "Face ?1? at ?2?: not within ?3? of ?4?"},
      {164402, "Face ?1? at ?2?: not beyond face ?3? at ?4?"},
      {164403, "No folder for ?1?"},
      {164404, "Choose another name"},
      {164405, "Not written"},
      {164406, "Line point ?1? on the wrong side"},
      {164407, "Line point ?1? not beyond point 1"},
      {164408, "Line point ?1? again?"},
  };
  texts.insert(editor.begin(), editor.end());
  return texts;
}

class BarEditorTest : public ProgramTest {
 protected:
  BarEditorTest() {
    // The editor's texts are served from ENU164000.DLL in the fake's application folder.
    fake.AddLibrary(fake.app_folder + "/ENU164000.DLL", EditorTexts());
    Attach();
    program.machine.bVerticalMachine = true;
    program.machine.bDccMachine = true;
    // Cleared so that Lines and Posts see only what the editor posts, not what Attach posted.
    host->posts.clear();
  }

  void Answer(std::initializer_list<std::string> answers) {
    // Answers are appended and consumed in order, so successive calls queue behind the ones
    // already given.
    host->prompt_answers.insert(host->prompt_answers.end(), answers);
  }

  // Every post, its lines joined by ";" as the command text was written.
  std::vector<std::string> Posts() const {
    std::vector<std::string> out;
    for (const auto& post : host->posts) {
      std::string joined;
      // The first line is taken as it is; each later one is joined with a ";" before it.
      for (const auto& line : post.lines) joined += (joined.empty() ? "" : ";") + line;
      out.push_back(joined);
    }
    return out;
  }
};

// Every editor file gets the "quillon_editor_" prefix.
inline std::string TempPath(const std::string& name) { return TempPath("quillon_editor_", name); }

// Prompts as posted: "~3@" + text + "@" and the like.
inline std::string AskedInteger(const std::string& text) { return "~3@" + text + "@"; }
// Further codes seen in the tests: "~2@" is the pause after the messages and "~1@" an error the
// operator is told.
inline std::string AskedReal(const std::string& text) { return "~4@" + text + "@"; }
inline std::string AskedYesNo(const std::string& text) { return "~5@" + text + "@"; }

}  // namespace quillon::testing
