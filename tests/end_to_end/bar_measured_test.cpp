// A new bar whose reference points are measured on the simulated machine:
// vertical and horizontal machines, MOORE and WEBBER bars. The points stored
// in the file are the probe's true touch points in the bar's own frame, and
// a line point touched on the wrong side or not beyond line point 1 is
// taken again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor_support.h"

namespace end_to_end {
namespace {

struct Machine {
  const char* what;
  bool vertical;
  const char* maker;
  double yaw_mrad;
};

// A manual QVX machine (the points are touched by hand; no "MN" moves the
// probe through the bar at the end) without axis errors or probing noise, tip
// diameter 2 mm, with a bar of 20 faces: a vertical machine's bar along +X
// with its top face up (+Z), a horizontal machine's along -X with its top
// face towards +Y. A MOORE bar's side face lies at bar Y +12.7, a WEBBER
// bar's at -12.5.
std::string ProfileText(const Machine& m) {
  const bool moore = std::string(m.maker) == "MOORE";
  std::string text =
      std::string("[machine]\ndrive = manual\nstart = 600, 400, 400\npark = 600, 400, 400\n") +
      "[controller]\n%B6 = %1\n%B68,2 = %1\n>RB7 = >B7 QVX 4.20\n%B88 = %0\n" + ">RE12 = > " +
      (m.vertical ? "B-1206" : "H-1512") + "\n" + "[probe]\ntip_diameter = 2\nnoise_um = 0\n" +
      "[bar]\nmaker = " + m.maker + "\nfaces = 20 x " + (moore ? "25.4" : "25") + "\n";
  text += m.vertical ? "origin = 150, 400, 100\naxis = +X\nacross = +Y\nup = +Z\n"
                     : "origin = 1000, 300, 300\naxis = -X\nacross = +Z\nup = +Y\n";
  text += moore ? "side = 12.7\nwidth = 25.4\n" : "side = -12.5\nwidth = 25\n";
  text += "top = 6\nbottom = -30\nyaw_mrad = " + std::to_string(m.yaw_mrad) + "\n";
  text +=
      "[sphere]\ncentre = 1100, 150, 60\n[axis x]\nmin = 0\nmax = 1200\n"
      "[axis y]\nmin = 0\nmax = 800\n[axis z]\nmin = 0\nmax = 900\n";
  return text;
}

// The operator's answers: a bar of 5 faces with 3 plane and 3 line points
// measured. The plane points are touched on the top face; line point 1 on
// the side face at 30 mm, then a touch on the top face (the wrong side), one
// on the side face at 10 mm (not beyond point 1), each explained and taken
// again, and the side face at 200 and 400 mm. A WEBBER bar's plane point 1
// is its origin.
std::string Script(const std::string& path, bool moore) {
  std::string s = "4\nN\n" + path + "\nok\n" + (moore ? "Y" : "N") + "\n5\n";
  for (int i = 1; i <= 5; ++i) s += std::to_string(i * 25) + "\n";
  s += "Y\n3\n3\n";
  if (moore) s += "touch face 0\n";
  s += moore ? "touch top 20,5\n" : "touch top 10,2\n";
  s += "touch top 120,-8\ntouch top 220,3\n";
  s += "touch side 30\n";
  s += moore ? "touch top 60,-5\nY\n" : "touch top 60,5\nY\n";
  s += "touch side 10\nY\ntouch side 200\ntouch side 400,-10\n";
  return s + "N\nN\nN\n5\n";
}

constexpr char kTakeLinePoint2Again[] =
    "Take line point 2 again? (Y = again, N = back to the menu, nothing is written)";

// "ST x,y,0" with x and y in number text: digits, ".", signs and "E".
bool IsStLine(const std::string& line) {
  if (line.rfind("ST ", 0) != 0 || line.size() < 8 || line.compare(line.size() - 2, 2, ",0") != 0)
    return false;
  const std::string numbers = line.substr(3, line.size() - 5);
  const auto comma = numbers.find(',');
  if (comma == std::string::npos || comma == 0 || comma + 1 == numbers.size()) return false;
  return numbers.find_first_not_of("0123456789.E+-,") == std::string::npos &&
         numbers.find(',', comma + 1) == std::string::npos;
}

TEST(BarMeasuredEndToEnd, StoredPointsAreTheTrueTouchPointsInTheBarFrame) {
  const Machine machines[] = {
      {"vertical MOORE", true, "MOORE", 0},
      {"vertical MOORE, bar slightly askew", true, "MOORE", 0.4},
      {"vertical WEBBER", true, "WEBBER", 0.3},
      {"horizontal MOORE", false, "MOORE", 0},
      {"horizontal WEBBER", false, "WEBBER", 0.3},
  };
  for (const Machine& m : machines) {
    SCOPED_TRACE(m.what);
    const bool moore = std::string(m.maker) == "MOORE";
    const std::string profile = TempPath("machine.profile");
    std::ofstream(profile) << ProfileText(m);
    const std::string path = TempPath("measured.dat");
    std::filesystem::remove(path);
    const Outcome o = RunQuillon(profile, Script(path, moore));
    ASSERT_EQ(o.status, 0) << o.errors << o.screen;
    EXPECT_EQ(o.command_errors, 0) << o.screen;

    // Line point 2 is asked three times: two touches are taken again.
    EXPECT_EQ(std::count(o.lines.begin(), o.lines.end(), "~1@Touch line point 2@"), 3);
    const auto commands = Commands(o);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "BM"), 3 + 3);

    quillon::StepBarData read;
    std::string error;
    ASSERT_TRUE(quillon::ReadStepBarData(path, read, error)) << error;
    EXPECT_EQ(read.BarMaker, m.maker);
    EXPECT_EQ(read.FaceCount, 5);
    EXPECT_EQ(read.FacePositions[5], 125);
    ASSERT_EQ(read.PlanePointCount, 3);
    ASSERT_EQ(read.LinePointCount, 3);
    // The probe centre at each touch, in the bar's frame: from face 0 on a
    // MOORE bar, from plane point 1 on a WEBBER bar; a side touch lies the
    // probe radius (1 mm) beyond the side face.
    const double x0 = moore ? 0 : 10, y0 = moore ? 0 : 2;
    const double side = moore ? 12.7 + 1 : -12.5 - 1;
    const double plane[3][2] = {{moore ? 20.0 : 10.0, moore ? 5.0 : 2.0}, {120, -8}, {220, 3}};
    const double line[3] = {30, 200, 400};
    const double tolerance = 0.001;  // 1 micrometre
    for (int j = 1; j <= 3; ++j) {
      EXPECT_NEAR(read.PlanePoints[j].X, plane[j - 1][0] - x0, tolerance) << "plane " << j;
      EXPECT_NEAR(read.PlanePoints[j].Y, plane[j - 1][1] - y0, tolerance) << "plane " << j;
      EXPECT_NEAR(read.LinePoints[j].X, line[j - 1] - x0, tolerance) << "line " << j;
      EXPECT_NEAR(read.LinePoints[j].Y, side - y0, tolerance) << "line " << j;
    }
    EXPECT_EQ(quillon::MeasurableProblem(read), "");
    std::filesystem::remove(path);
    std::filesystem::remove(profile);
  }
}

// The editor's lines for the measured bar of Script(): the questions, then
// the commands of the measurement, where `st` gives the "ST" lines of the
// touched points, then the write.
std::vector<std::string> MeasuredTranscript(const std::string& path, bool vertical, bool moore,
                                            const std::vector<std::string>& st) {
  std::vector<std::string> e = Opening(path);
  e = Then(e, {YesNo(kIsMoore), Integer(kFaces)});
  for (int i = 1; i <= 5; ++i) e.push_back(FacePosition(i));
  e = Then(e, {YesNo(kMeasure), Integer(kPlaneCount), Integer(kLineCount)});
  e.push_back(std::string("PM @Lay the bar along X, faces increasing ") +
              (vertical ? "-X -> +X" : "+X -> -X") + ", plane face toward " +
              (vertical ? "+Z" : "+Y") + "@");
  e = Then(e, Pieces({vertical ? "XY" : "YZ;MO -90;XY;MO 180"}));
  if (moore) {
    e = Then(e, {Show("Touch start face 0")});
    e = Then(e, Pieces({"QU;MV PR,0,0;ES;SR 1"}));
    e = Then(e, {Show("")});
    e = Then(e, Pieces({"PM;PM;PM;PM;PM"}));
  }
  e = Then(e, {std::string("PM @Plane points on the reference face, starting at the ") +
                   (vertical ? "-X,+Y" : "+X,+Z") + " corner@",
               "CB"});
  for (int j = 1; j <= 3; ++j) {
    e.push_back(Show("Touch plane point " + std::to_string(j)));
    e = Then(e, Pieces({!moore && j == 1 ? "QU;ES;SR 1;CB;BM" : "QU;BM"}));
    e.push_back(Show(""));
  }
  e = Then(e, Pieces({"BP OFF;SF LEVPLN"}));
  const char* corner = vertical ? (moore ? "-X,+Y" : "-X,-Y") : (moore ? "+X,+Z" : "+X,-Z");
  e = Then(e,
           {std::string("PM @Line points on the side face, starting at the ") + corner + " corner@",
            "CB", Show("Touch line point 1"), "QU", "BM", Show(""),
            // The touch on the wrong side and the one not beyond point 1.
            Show("Touch line point 2"), "QU",
            Show("Line point 2 is refused: it does not lie on the side face of the bar."),
            YesNo(kTakeLinePoint2Again), Show("Touch line point 2"), "QU",
            Show("Line point 2 is refused: it must lie farther along the bar than line point 1."),
            YesNo(kTakeLinePoint2Again), Show("Touch line point 2"), "QU", "BM", Show(""),
            Show("Touch line point 3"), "QU", "BM", Show("")});
  e = Then(e, Pieces({"B2 OFF;SF OFFLN;NO"}));
  e = Then(e, vertical ? Pieces({"XY;RF LEVPLN;LV Z;RF OFFLN;EO"})
                       : Pieces({"ZX;RF LEVPLN;LV Y;RF OFFLN;EO;MO -90", "YZ;MO -90;XY"}));
  e = Then(e, Pieces({"DF;SR 2"}));
  for (int table = 0; table < 2; ++table) {
    e.push_back("RR 1");
    for (int j = 1; j <= 3; ++j)
      e = Then(e, Pieces({st[static_cast<std::size_t>(table * 3 + j - 1)] + ";SF PT" +
                          std::to_string(j)}));
    e = Then(e, Pieces({"RR 2", "RF PT1", "RF PT2", "RF PT3"}));
  }
  return Then(
      e, {YesNo(kList), YesNo(kCorrect), Show("Step bar data written to " + path), YesNo(kList)});
}

TEST(BarMeasuredEndToEnd, TheTranscriptIsTheMeasurementSequence) {
  const std::string path = TempPath("transcript.dat");
  const std::string profile = TempPath("transcript.profile");
  // The vertical MOORE bar lies square: the points touched in frame 1 are
  // the bar's own coordinates, and the "ST" lines carry them exactly.
  std::ofstream(profile) << ProfileText({"vertical MOORE", true, "MOORE", 0});
  Outcome o = RunQuillon(profile, Script(path, true));
  ASSERT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(EditorLines(o), MeasuredTranscript(path, true, true,
                                               {"ST 20,5,0", "ST 120,-8,0", "ST 220,3,0",
                                                "ST 30,13.7,0", "ST 200,13.7,0", "ST 400,13.7,0"}));

  // A horizontal machine with a WEBBER bar askew: the "ST" lines carry
  // whatever frame 1 measured, so only their form is compared.
  std::ofstream(profile) << ProfileText({"horizontal WEBBER", false, "WEBBER", 0.3});
  o = RunQuillon(profile, Script(path, false));
  ASSERT_EQ(o.status, 0) << o.errors;
  std::vector<std::string> lines = EditorLines(o);
  for (auto& line : lines) {
    if (line.rfind("ST ", 0) == 0) {
      EXPECT_TRUE(IsStLine(line)) << line;
      line = "ST x,y,0";
    }
  }
  EXPECT_EQ(lines, MeasuredTranscript(path, false, false, std::vector<std::string>(6, "ST x,y,0")));
  std::filesystem::remove(path);
  std::filesystem::remove(profile);
}

}  // namespace
}  // namespace end_to_end
