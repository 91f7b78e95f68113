// The runs and passes of the axis measurement on a recording host: the whole
// posted sequence of a short measurement on each kind of machine, written
// out by hand, and the pass logic (questions, replays, warnings, limits).
#include "procedures/axis_measurement/measure_runs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measurement_fixture.h"

namespace quillon::axis_measurement {
namespace {

using quillon::testing::BarFile;
using quillon::testing::EvenBar;
using quillon::testing::MeasurementTest;
using quillon::testing::Reported;
using quillon::testing::Shown;
using Lines_ = std::vector<std::string>;

// Appends every line of `more` after the last line of `to`, in order, so an expected post sequence
// can be built up in pieces.
void Add(Lines_& to, const Lines_& more) { to.insert(to.end(), more.begin(), more.end()); }

// Each test here runs one whole measurement through MeasureAxisLinearity and then checks the
// recorded posts and the results in program.linearity.
class RunsTest : public MeasurementTest {
 protected:
  // A 6-face MOORE bar, X axis, 200 mm (step increment 1), metric.
  void Start(const std::string& runs, const Lines_& pass_answers) {
    // EvenBar("MOORE", 6) puts faces 0 to 6 at a 25.4 mm pitch, so face 6 is at 152.4 mm.
    path = BarFile(EvenBar("MOORE", 6), "runs.dat");
    // The answers follow the opening prompts in order: serial, customer, temperature ("N" asks
    // nothing more), axis, length, runs and metric. The pass answers are appended after them.
    Lines_ answers = {"SN", "Cust", "N", "X", "200", runs, "Y"};
    Add(answers, pass_answers);
    Choose(path, answers);
    Measure();
    // An empty queue shows that the measurement asked for every answer the test supplied.
    EXPECT_TRUE(host->prompt_answers.empty());
  }
  std::string path;
};

// The opening every measurement here shares, up to the work plane.
Lines_ Opening(const std::string& path) {
  // The prompts come in the same order as the answers in Start. The lay-along line is the text
  // "Lay along ?1?: ?2?, facing ?3?" filled in for the X axis.
  return {Shown(""),
          Shown("Bar file: " + path),
          Shown(""),
          "~2@Serial?@",
          "~2@Customer?@",
          "~5@Temperature?@",
          "~2@Axis?@",
          "~3@Length?@",
          "~3@Runs?@",
          "~5@Metric?@",
          "PM @Lay along X: -X -> +X, facing +Z@",
          "NO",
          "XY"};
}

// Report lines of the three faces 1, 2 and 3 measured with every touch
// reading 0: the deviations are minus the nominal distances.
Lines_ PointLine(const std::string& nominal, const std::string& deviation) {
  // Right-aligns the nominal in a 17-character field and the deviation in a 21-character field.
  // For example, nominal "25.4000" gets 10 spaces and deviation "-25400.0" gets 13. The deviation
  // is (0 - 25.4 mm) × 1000, in um.
  return {Reported("          0.0000" + std::string(6 + 11 - nominal.size(), ' ') + nominal +
                   std::string(10 + 11 - deviation.size(), ' ') + deviation)};
}

// The MOORE file line drops the last four characters of the path, so ".../runs.dat" becomes
// ".../runs". The model comes from the fixture's "B-1206".
Lines_ ReportEnd(const std::string& path, const Lines_& table) {
  Lines_ out = {Reported(""),
                Reported("~F"),
                Reported(""),
                Reported("X-AXIS LINEARITY"),
                Reported(""),
                Reported("Test: Linearity"),
                Reported("Customer: Cust"),
                Reported("Model: B-1206"),
                Reported("Serial: SN"),
                Reported("Date: 12-13-2026"),
                Reported("MOORE file: " + path.substr(0, path.size() - 4)),
                Reported("")};
  // The table lines sit between the header block and the closing "~F", in the order given.
  for (const auto& line : table) out.push_back(Reported(line));
  out.push_back(Reported("~F"));
  return out;
}

// The fixture's default machine is vertical and motor-driven. "1" and "3" pick faces 1 to 3. The
// first "N" declines a further pass and brings the warning, and the second "N" answers "Further
// pass after all?".
TEST_F(RunsTest, AMotorDrivenMeasurementSendsExactlyThisSequence) {
  // Faces 1 to 3; three points bring the warning, and no further pass.
  Start("1", {"1", "3", "N", "N"});
  Lines_ expected = Opening(path);
  // "BO 10" and "OD 10" come only on a motor-driven machine; the manual sequence below has
  // neither.
  Add(expected,
      {Reported(""), Reported(""), Reported("Measured (mm)"), Reported("-------------"), Shown(""),
       "~3@Start face (0 to 5)@", "~3@End face (at most 6)@", "BO 10", "OD 10"});
  // The alignment at face 1.
  Add(expected, {Shown("Touch face 1"),
                 "QU @Touch face 1@",
                 "MX PR",
                 "ES",
                 "SF STARTSTEP",
                 Shown(""),
                 "MX -25.4",
                 "AM XI-1",
                 "AM Z20",
                 "CB",
                 "AM X12.7,Y6.35",
                 "TC ZI-25",
                 "BM",
                 "AM X50,Y-6",
                 "TC ZI-25",
                 "BM",
                 "AM X100,Y6",
                 "TC ZI-25",
                 "BM",
                 "BP OFF",
                 "LV Z",
                 "CB",
                 "AM X25,Y20.2",
                 "AM Z0",
                 "TC YI-15",
                 "BM",
                 "AM X125,Y20.2",
                 "AM Z0",
                 "TC YI-15",
                 "BM",
                 "AM Z20",
                 "B2",
                 "EO",
                 "MO 0"});
  // The start face, three touches.
  Add(expected, {"RF STARTSTEP", "ES", "BO 6", "AM X-7.5,Y0", "AM Z0", "TC XI15", "TC XI15",
                 "TC XI15", "AM Z20", "ES", "MX -0"});
  // Nominals are distances from the start face, so the start face itself reads nominal 0 and
  // deviation 0.
  Add(expected, PointLine("0.0000", "0.0"));
  // Face 2 inside the pass: one touch; face 3 its last: three.
  Add(expected, {"AM X17.9,Y0", "AM Z0", "TC XI15", "AM Z20"});
  Add(expected, PointLine("25.4000", "-25400.0"));
  Add(expected, {"AM X17.9,Y0", "AM Z0", "TC XI15", "TC XI15", "TC XI15", "AM Z20"});
  Add(expected, PointLine("50.8000", "-50800.0"));
  // Three points give 2 intervals, fewer than the 11 points the warning asks for. The warning
  // therefore repeats the question as "Further pass after all?".
  Add(expected, {Shown(""), "~5@Further pass?@", "PM @**** WARNING **** WARNING@",
                 "PM @Few points@", "PM @Need 11@", "PM @2 intervals@", Shown(""),
                 "~5@Further pass after all?@", Shown(""), Shown("Faces 1 to 3"), Shown("")});
  // With a single run the Range is the largest deviation minus the smallest: 0.0 - (-50800.0) =
  // 50800.0.
  Add(expected, ReportEnd(path, {"um, one run", "-----------", "  Dist.        Run 1", "",
                                 "    0.0          0.0", "   25.4     -25400.0",
                                 "   50.8     -50800.0", "", "   Range:    50800.0"}));
  EXPECT_EQ(Lines(), expected);
  EXPECT_TRUE(program.linearity.Complete);
  EXPECT_EQ(program.linearity.ResultCount, 3);
  // PassTable is read from index 1. Pass 1 starts at face 1 and spans 2 faces (1 to 3), and a Span
  // of 0 in the next entry ends the table.
  EXPECT_EQ(program.linearity.PassTable[1].StartFace, 1);
  EXPECT_EQ(program.linearity.PassTable[1].Span, 2);
  EXPECT_EQ(program.linearity.PassTable[2].Span, 0);
}

TEST_F(RunsTest, AManualMeasurementOfTwoRunsSendsExactlyThisSequence) {
  Machine(true, false);
  // "n" is neither "N" nor "Y": the run ends without the warning.
  Start("2", {"1", "3", "n"});
  // On a manual machine every plane and line point is a shown prompt followed by a "QU" wait for
  // the operator, where the motor-driven sequence has AM/TC moves.
  auto align = [] {
    return Lines_{Shown("Touch face 1"),
                  "QU @Touch face 1@",
                  "MX PR",
                  "ES",
                  "SF STARTSTEP",
                  Shown(""),
                  "MX -25.4",
                  "CB",
                  Shown(""),
                  "PM @Plane points from -X,+Y@",
                  Shown("Plane point 1"),
                  "QU",
                  "BM",
                  Shown(""),
                  Shown("Plane point 2"),
                  "QU",
                  "BM",
                  Shown(""),
                  Shown("Plane point 3"),
                  "QU",
                  "BM",
                  Shown(""),
                  "BP OFF",
                  "LV Z",
                  "CB",
                  Shown("Line point 1"),
                  "QU",
                  "BM",
                  Shown(""),
                  Shown("Line point 2"),
                  "QU",
                  "BM",
                  Shown(""),
                  "B2",
                  "EO",
                  "MO 0"};
  };
  // Each touch is one "QU". The start face and the last face take three touches, and a face inside
  // the pass takes one.
  auto faces = [] {
    Lines_ out = {"RF STARTSTEP", "ES",   Shown("Start face 1 3x"), "QU", "QU", "QU", Shown(""),
                  "ES",           "MX -0"};
    Add(out, PointLine("0.0000", "0.0"));
    Add(out, {Shown(""), Shown("Face 2 once"), "QU"});
    Add(out, PointLine("25.4000", "-25400.0"));
    Add(out, {Shown(""), Shown("Face 3 3x"), "QU", "QU", "QU"});
    Add(out, PointLine("50.8000", "-50800.0"));
    return out;
  };
  Lines_ expected = Opening(path);
  Add(expected, {Reported(""), Reported(""), Reported("        Run  1"), Reported("Measured (mm)"),
                 Reported("-------------"), Shown(""), "~3@Start face (0 to 5)@",
                 "~3@End face (at most 6)@"});
  Add(expected, align());
  Add(expected, faces());
  // Only run 1 asks about a further pass; run 2 replays the recorded pass without asking.
  Add(expected, {Shown(""), "~5@Further pass?@", Shown(""), Shown("Faces 1 to 3"), Shown("")});
  // The second run replays the pass: the bar goes back, is aligned again.
  Add(expected, {Reported(""), Reported(""), Reported("        Run  2"), Reported("Measured (mm)"),
                 Reported("-------------"), "PM @Bar back to its first position@"});
  Add(expected, align());
  Add(expected, faces());
  // Both runs read the same values, so each Mean equals the runs.
  Add(expected,
      ReportEnd(path, {"um, runs", "--------", "  Dist.        Run 1       Run 2        Mean", "",
                       "    0.0          0.0         0.0         0.0",
                       "   25.4     -25400.0    -25400.0    -25400.0",
                       "   50.8     -50800.0    -50800.0    -50800.0", "",
                       "                           Range:    50800.0"}));
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(program.linearity.CurrentRun, 2);
}

// Start face: -1 and 6 are refused, and 5 is accepted (3 asks). End face: 5 and 4 are refused (not
// past the start), 7 is refused (past face 6), and 6 is accepted (4 asks). This leaves faces 5 and
// 6: span 1, two results.
TEST_F(RunsTest, FacesAreAskedAgainUntilTheyLieOnTheBar) {
  Start("1", {"-1", "6", "5", "5", "4", "7", "6", "N", "N"});
  EXPECT_EQ(Count("~3@Start face (0 to 5)@"), 3);
  EXPECT_EQ(Count("~3@End face (at most 6)@"), 4);
  EXPECT_EQ(program.linearity.PassTable[1].StartFace, 5);
  EXPECT_EQ(program.linearity.PassTable[1].Span, 1);
  EXPECT_EQ(program.linearity.ResultCount, 2);
}

// 1016 mm gives an increment of 4. From face 0 the pass measures 0, 4 and 8. The next face, 12,
// lies past 10, so 8 is the last face and the one touched three times.
TEST_F(RunsTest, TheStepIncrementSkipsFacesAndTheLastFaceIsTouchedThreeTimes) {
  Machine(true, false);
  // 1016 mm: increment 4; faces 0 to 10: 4 and 8 are measured, 8 last.
  path = BarFile(EvenBar("MOORE", 12), "inc.dat");
  Choose(path, {"SN", "Cust", "N", "X", "1016", "1", "Y", "0", "10", "N", "N"});
  Measure();
  EXPECT_TRUE(Posted(Shown("Face 4 once")));
  EXPECT_TRUE(Posted(Shown("Face 8 3x")));
  EXPECT_FALSE(Posted(Shown("Face 10 3x")));
  EXPECT_TRUE(Posted(Shown("Faces 0 to 8")));
  EXPECT_EQ(program.linearity.ResultCount, 3);
  // Faces 3 to 5 with increment 4: only the start face.
  host->posts.clear();
  Choose(path, {"SN", "Cust", "N", "X", "1016", "1", "Y", "3", "5", "N", "N"});
  Measure();
  EXPECT_TRUE(Posted(Shown("Faces 3 to 3")));
  EXPECT_EQ(program.linearity.ResultCount, 1);
  EXPECT_TRUE(Posted("PM @0 intervals@"));
}

// Run 1 measures faces 0 to 3 (4 points). The "N" brings the warning, and "Y" then adds a pass
// from face 3 to 6 that records faces 4, 5 and 6.
TEST_F(RunsTest, LaterRunsReplayTheContinuationPassesAndAlignBeforeEach) {
  // A WEBBER bar would skip the re-alignment, but a further pass clears it.
  path = BarFile(EvenBar("WEBBER", 6), "cont.dat");
  Choose(path, {"SN", "Cust", "N", "X", "200", "2", "Y",  // 6 faces, increment 1
                "0", "3", "N", "Y",                       // warned, then one more pass
                "3", "6", "N", "N"});
  Measure();
  EXPECT_TRUE(host->prompt_answers.empty());
  const LinearityResults& r = program.linearity;
  EXPECT_EQ(r.ResultCount, 7);  // 4 + 3: the second start face is not recorded again
  EXPECT_EQ(r.PassTable[2].StartFace, 3);
  EXPECT_EQ(r.PassTable[3].Span, 0);
  EXPECT_TRUE(Posted(Shown("Move toward +X")));
  EXPECT_TRUE(Posted(Shown("****** FEW POINTS ******")));
  // That shown line belongs only to manual machines.
  EXPECT_EQ(Count(Shown("Continued start face 3 3x")), 0);  // motor-driven: no such line
  // Four alignments: both passes of both runs.
  EXPECT_EQ(Count("QU @Touch face 0@"), 2);
  EXPECT_EQ(Count("QU @Touch face 3@"), 2);
  // The second run: back to the first position, then to face 3.
  const auto lines = Lines();
  auto at = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  };
  const auto back = at("PM @Bar back to its first position@");
  const auto moved = at("PM @Bar to face 3@");
  ASSERT_LT(back, moved);
  // std::find returns the end when the line is missing, giving lines.size(). This check therefore
  // also proves the line was posted.
  ASSERT_LT(moved, static_cast<long>(lines.size()));
  // "MN" is posted just before each bar-repositioning message of run 2.
  EXPECT_EQ(lines[static_cast<std::size_t>(back - 1)], "MN");
  EXPECT_EQ(lines[static_cast<std::size_t>(moved - 1)], "MN");
  EXPECT_EQ(Count("~5@Further pass?@"), 2);  // the first run only
}

// The bar has 7 points from face 0 to 6 and a single pass. The one alignment serves all three
// runs: one "Touch face 0", no bar-back message, and one "RF STARTSTEP" per run.
TEST_F(RunsTest, ASinglePassWebberMeasurementKeepsItsAlignmentForLaterRuns) {
  path = BarFile(EvenBar("WEBBER", 6), "skip.dat");
  Choose(path, {"SN", "Cust", "N", "X", "200", "3", "Y", "0", "6", "N", "N"});
  Measure();
  EXPECT_EQ(Count("QU @Touch face 0@"), 1);
  EXPECT_FALSE(Posted("PM @Bar back to its first position@"));
  EXPECT_EQ(Count("RF STARTSTEP"), 3);
}

// The 50-face bar at 2000 mm has an increment of 4. Every pass answers "0", "4" and "Y". The first
// pass records faces 0 and 4, and each continuation adds one point. The 19th "Y" is refused,
// ending the run at 2 + 18 = 20 results.
TEST_F(RunsTest, AFurtherPassBeyondTheLimitsIsRefusedAndTheRunEnds) {
  Machine(true, false);
  path = BarFile(EvenBar("MOORE", 50), "limit.dat");
  Lines_ answers = {"SN", "Cust", "N", "X", "2000", "1", "Y"};  // increment 4
  for (int pass = 1; pass <= 19; ++pass) Add(answers, {"0", "4", "Y"});
  Choose(path, answers);
  Measure();
  EXPECT_TRUE(host->prompt_answers.empty());
  const LinearityResults& r = program.linearity;
  EXPECT_EQ(Count(Shown("No further pass")), 1);
  EXPECT_EQ(r.ResultCount, 20);  // 2 + 18 continuation passes of one point
  EXPECT_EQ(r.PassTable[19].Span, 4);
  EXPECT_EQ(r.PassTable[20].Span, 0);
  EXPECT_TRUE(r.Complete);
}

// Raising the first argument from 18 to 19 refuses. For the second argument, 150 + 50/1 and 188 +
// 50/4 (12 by integer division) both reach 200; one more than either refuses.
TEST(FurtherPassTest, NeitherThePassTableNorTheResultsOverflow) {
  EXPECT_TRUE(FurtherPassFits(18, 0, 5, 1));
  EXPECT_FALSE(FurtherPassFits(19, 0, 5, 1));
  EXPECT_TRUE(FurtherPassFits(3, 150, 50, 1));
  EXPECT_FALSE(FurtherPassFits(3, 151, 50, 1));
  EXPECT_TRUE(FurtherPassFits(3, 188, 50, 4));  // 12 more at most
  EXPECT_FALSE(FurtherPassFits(3, 189, 50, 4));
}

}  // namespace
}  // namespace quillon::axis_measurement
