// What the end-to-end tests of the step bar data editor share: temporary
// files, the posted lines of menu choice 4, and the operator texts its
// questions are posted with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/temp_files.h"
#include "program/step_bar_file.h"
#include "run_quillon.h"

namespace end_to_end {

using quillon::testing::ReadText;
using quillon::testing::WriteText;

inline std::string TempPath(const std::string& name) {
  return quillon::testing::TempPath("quillon_e2e_editor_", name);
}

// The posted lines of menu choice 4: from its first question up to the
// "ME" of the menu that follows.
inline std::vector<std::string> EditorLines(const Outcome& o) {
  const auto first = std::find_if(o.lines.begin(), o.lines.end(), [](const std::string& l) {
    return l.rfind("~5@Correct an existing step bar file?", 0) == 0;
  });
  const auto last = std::find(first, o.lines.end(), "ME");
  return {first, last};
}

// Command texts cut at ";" into the lines that are posted.
inline std::vector<std::string> Pieces(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const auto& text : texts) {
    std::string rest = text;
    for (auto cut = rest.find(';'); cut != std::string::npos; cut = rest.find(';')) {
      out.push_back(rest.substr(0, cut));
      rest.erase(0, cut + 1);
    }
    out.push_back(rest);
  }
  return out;
}

inline std::string Show(const std::string& text) {
  return "~1@" + (text.empty() ? " " : text) + "@";
}
inline std::string YesNo(const std::string& text) { return "~5@" + text + "@"; }
inline std::string Integer(const std::string& text) { return "~3@" + text + "@"; }
inline std::string Real(const std::string& text) { return "~4@" + text + "@"; }

inline constexpr char kCorrectExisting[] =
    "Correct an existing step bar file? (Y = correct, N = new bar)";
inline constexpr char kIsMoore[] = "Is it a MOORE bar? (Y = MOORE 25.4 mm pitch, N = WEBBER 25 mm)";
inline constexpr char kFaces[] = "Number of faces after face 0 (5 to 50)";
inline constexpr char kMeasure[] =
    "Measure the reference points on the machine? (Y = measure, N = type)";
inline constexpr char kPlaneCount[] = "Number of plane points (3 to 10)";
inline constexpr char kLineCount[] = "Number of line points (2 to 10)";
inline constexpr char kList[] = "List the step bar data on the report? (Y/N)";
inline constexpr char kCorrect[] = "Correct face positions or reference points? (Y/N)";

inline std::string FacePosition(int i) {
  return Real("Certified position of face " + std::to_string(i) + " in mm");
}

// The lines every chosen file begins with.
inline std::vector<std::string> Opening(const std::string& path) {
  return {YesNo(kCorrectExisting),
          Show(""),
          Show("Step bar data file: " + path),
          Show(""),
          "PM @STEP BAR DATA@",
          "PM @Face positions are the certified distances from face 0, in mm.@",
          "PM @Reference points are typed in or measured on the machine.@",
          "PM @Have the bar calibration certificate at hand.@",
          "PM",
          "~2@Read the messages, then press ENTER to continue@"};
}

inline std::vector<std::string> Then(std::vector<std::string> a,
                                     const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline quillon::StepBarData ReadBack(const std::string& path) {
  quillon::StepBarData read;
  std::string error;
  EXPECT_TRUE(quillon::ReadStepBarData(path, read, error)) << error;
  return read;
}

}  // namespace end_to_end
