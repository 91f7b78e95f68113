// A Program on a fake platform and a recording host, identified as a given
// machine, with short English texts for the axis measurement and a step bar
// data file written for the test.
#pragma once

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "main/program_fixture.h"
#include "procedures/axis_measurement/measure_axis_linearity.h"
#include "program/step_bar_file.h"

namespace quillon::testing {

// std::map::insert keeps any key EnglishTexts already holds, so only missing texts are added. The
// ?1? and ?2? markers are filled in when posted, as in "Touch face 1".
inline std::map<std::uint32_t, std::string> MeasurementTexts() {
  auto t = EnglishTexts();
  const std::map<std::uint32_t, std::string> more = {
      {164033, "Serial?"},
      {164034, "Customer?"},
      {164036, "Axis?"},
      {164037, "Length?"},
      {164038, "Runs?"},
      {164076, "Metric?"},
      {164121, "Temperature?"},
      {164122, "Sensors?"},
      {164123, "Temperature in C?"},
      {164400, "Not a number"},
      {164154, "Select bar file"},
      {164155, "Bar file: "},
      {164156, "No further pass"},
      {164055, "Lay along ?1?: ?2?, facing ?3?"},
      {164056, "Touch face ?1?"},
      {164057, "Plane points from ?1?"},
      {164058, "Plane point ?1?"},
      {164060, "Line point ?1?"},
      {164081, "Side at face ?1?"},
      {164077, "Start face (0 to ?1?)"},
      {164078, "End face (at most ?1?)"},
      {164079, "Bar back to its first position"},
      {164080, "Bar to face ?1?"},
      {164082, "Start face ?1? 3x"},
      {164083, "Continued start face ?1? 3x"},
      {164084, "Face ?1? 3x"},
      {164085, "Face ?1? once"},
      {164086, "Further pass?"},
      {164087, "WARNING"},
      {164088, "Few points"},
      {164089, "Need 11"},
      {164090, "?1? intervals"},
      {164091, "Further pass after all?"},
      {164092, "Move toward ?1?"},
      {164119, "Faces ?1? to ?2?"},
      {164120, "FEW POINTS"},
      {164099, "Run"},
      {164100, "Measured (mm)"},
      {164101, "Measured (in)"},
      {164102, "-------------"},
      {164103, "AXIS LINEARITY"},
      {164104, "Test"},
      {164105, "Linearity"},
      {164106, "Customer"},
      {164107, "Serial"},
      {164108, "Date"},
      {164109, "MOORE file"},
      {164110, "WEBBER file"},
      {164111, "um, one run"},
      {164112, "um, runs"},
      {164113, "uin, one run"},
      {164114, "uin, runs"},
      {164115, "  Dist.        Run 1"},
      {164116, "  Dist.        Run 1       Run 2        Mean"},
      {164117, "  Dist.        Run 1       Run 2       Run 3        Mean"},
      {164118, "Range"},
  };
  t.insert(more.begin(), more.end());
  return t;
}

// A bar of `faces` faces at an even pitch, 3 plane points and 2 line points.
inline StepBarData EvenBar(const std::string& maker, int faces) {
  // WEBBER bars get a 25 mm pitch, and others 25.4 mm.
  StepBarData bar;
  bar.BarMaker = maker;
  bar.StepPitch = maker == "WEBBER" ? 25 : 25.4;
  bar.FaceCount = faces;
  // The table holds faces 0 to `faces` inclusive, that is faces + 1 positions, with face 0 at 0.
  for (int i = 0; i <= faces; ++i) bar.FacePositions[i] = i * bar.StepPitch;
  bar.PlanePointCount = 3;
  // A WEBBER bar's first plane point is at the origin, while a MOORE bar's is at (12.7, 6.35), as
  // the motor-driven sequence moves to.
  bar.PlanePoints[1] = {maker == "WEBBER" ? 0.0 : 12.7, maker == "WEBBER" ? 0.0 : 6.35};
  bar.PlanePoints[2] = {50, -6};
  bar.PlanePoints[3] = {100, 6};
  bar.LinePointCount = 2;
  bar.LinePoints[1] = {25, 12.7};
  bar.LinePoints[2] = {125, 12.7};
  return bar;
}

inline std::string TempPath(const std::string& name) {
  // The process id keeps files of tests running in parallel processes apart.
  return ::testing::TempDir() + "quillon_" + std::to_string(::getpid()) + "_" + name;
}

inline void WriteFile(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything reads it. Binary mode writes "\r\n" unchanged.
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string BarFile(const StepBarData& bar, const std::string& name = "bar.dat") {
  std::string text, error;
  // A failed conversion is reported as a test failure, but the file is still written with whatever
  // text came back.
  EXPECT_TRUE(StepBarDataText(bar, text, error)) << error;
  const std::string path = TempPath(name);
  WriteFile(path, text);
  return path;
}

class MeasurementTest : public ProgramTest {
 protected:
  MeasurementTest() {
    // The text library is added before Attach is called.
    fake.AddLibrary(fake.app_folder + "/ENU164000.DLL", MeasurementTexts());
    Attach();
    // The default machine is vertical and motor-driven. The model name appears in the report
    // header.
    Machine(true, true);
    program.machine.sMachineModel = "B-1206";
  }

  void Machine(bool vertical, bool dcc, bool prs = false) {
    // Each pair of flags is set as complements, so exactly one of the two is true.
    program.machine.bVerticalMachine = vertical;
    program.machine.bHorizontalMachine = !vertical;
    program.machine.bDccMachine = dcc;
    program.machine.bManualMachine = !dcc;
    program.machine.bModelPRS = prs;
  }

  // The bar file chosen in the dialog and the answers to the host's
  // prompts, in order.
  void Choose(const std::string& path, std::vector<std::string> answers) {
    // An empty path stands for a cancelled dialog, as the cancellation test uses it.
    fake.file_dialog_answers = {path};
    host->prompt_answers.assign(answers.begin(), answers.end());
  }

  void Measure() { MeasureAxisLinearity(program); }

  // Lines posted since `from`.
  std::vector<std::string> LinesFrom(std::size_t from) const {
    auto all = Lines();
    // Clamping `from` to the size makes a start past the end give an empty list instead of an
    // invalid iterator.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  std::vector<std::string> ReportLines() const {
    std::vector<std::string> out;
    for (const auto& l : Lines())
      if (l.rfind("~7@", 0) == 0) out.push_back(l == "~7@ @" ? "" : l.substr(3, l.size() - 4));
    return out;
  }
  int Count(const std::string& line) const {
    int n = 0;
    // Only exact matches are counted, so a line that merely contains `line` does not count.
    for (const auto& l : Lines()) n += l == line;
    return n;
  }
  bool Posted(const std::string& line) const { return Count(line) > 0; }
};

}  // namespace quillon::testing
