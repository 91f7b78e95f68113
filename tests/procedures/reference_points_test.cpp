// The reference points of a new bar: typed in with the tests on their signs
// and order, or measured with the exact command lines of each machine kind
// and maker, line points that fail their tests taken again.
#include "procedures/bar_editor/reference_points.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bar_editor_fixture.h"

namespace quillon {
namespace {

using testing::AskedReal;
using testing::Shown;

// Fixture for the typed-in path: a test sets the maker and counts with NewBar, queues the
// operator's answers with Answer, runs TypeReferencePoints and compares the whole dialogue from
// Lines() with a list built from Shown and AskedReal, so a prompt asked once too often or too
// seldom fails the test.
class TypeReferencePointsTest : public testing::BarEditorTest {
 protected:
  // Sets only the maker and the two counts; the point arrays keep what they held, which lets the
  // WEBBER test plant a stale plane point 1 and see it replaced.
  void NewBar(const std::string& maker, std::int32_t plane, std::int32_t line) {
    program.step_bar.BarMaker = maker;
    program.step_bar.PlanePointCount = plane;
    program.step_bar.LinePointCount = line;
  }
};

// Traces the MOORE rules answer by answer: plane X and Y must each be above 0, a line Y of 0 is
// refused, a line point 2 X equal to point 1's 30 is refused, and a line point 3 X of 200, between
// 30 and 420, is refused before 500 is kept.
TEST_F(TypeReferencePointsTest, MooreRefusesPointsOnTheWrongSideAndOutOfOrder) {
  NewBar("MOORE", 3, 3);
  // Answers are taken in order, one per prompt; a refused value makes the same prompt appear again
  // and use the next answer, so 0 and -1 are spent on Plane 1 X before .001 is kept.
  Answer({"0", "-1", ".001", "0", "5",  // plane point 1: X, then Y, each until > 0
          "200", "8", "400", "3",       // plane points 2 and 3
          "30", "0", "12.7",            // line point 1: Y of 0 is asked again
          "30", "420", "12.7",          // line point 2: X equal to point 1's is asked again
          "200", "500", "13"});         // line point 3: X between 1's and 2's is refused
  TypeReferencePoints(program);
  // The prompts are rebuilt in the same AskedReal form the dialogue posts, so each expected entry
  // must equal the posted line character for character.
  const auto x = [](int j) { return AskedReal("Plane " + std::to_string(j) + " X"); };
  const auto y = [](int j) { return AskedReal("Plane " + std::to_string(j) + " Y"); };
  const auto lx = [](int j) { return AskedReal("Line " + std::to_string(j) + " X"); };
  const auto ly = [](int j) { return AskedReal("Line " + std::to_string(j) + " Y"); };
  const std::vector<std::string> expected = {"PM @MOORE rule@",
                                             "PM @Plane from -X,+Y@",
                                             Shown(""),
                                             x(1),
                                             x(1),
                                             x(1),
                                             y(1),
                                             y(1),
                                             Shown(""),
                                             x(2),
                                             y(2),
                                             Shown(""),
                                             x(3),
                                             y(3),
                                             "PM @Line from -X,+Y@",
                                             Shown(""),
                                             lx(1),
                                             ly(1),
                                             ly(1),
                                             Shown(""),
                                             lx(2),
                                             lx(2),
                                             ly(2),
                                             Shown(""),
                                             lx(3),
                                             lx(3),
                                             ly(3)};
  EXPECT_EQ(Lines(), expected);
  const StepBarData& bar = program.step_bar;
  // Only the accepted answer is stored, so .001 and 5 stand where 0, -1 and 0 were refused.
  EXPECT_EQ(bar.PlanePoints[1].X, 0.001);
  EXPECT_EQ(bar.PlanePoints[1].Y, 5);
  EXPECT_EQ(bar.PlanePoints[3].X, 400);
  EXPECT_EQ(bar.LinePoints[1].Y, 12.7);
  EXPECT_EQ(bar.LinePoints[2].X, 420);
  // 500 is kept for line point 3 after 200 was refused, and 420 for point 2 after the repeated 30.
  EXPECT_EQ(bar.LinePoints[3].X, 500);
}

// For WEBBER plane point 1 is not asked and becomes 0, 0; plane points 2 and 3 are taken as typed,
// while on this line a Y of 0 and of 5 is refused before -5 is kept.
TEST_F(TypeReferencePointsTest, WebberPlanePointOneIsTheOriginAndNeverAStalePoint) {
  NewBar("WEBBER", 3, 2);
  // Planted values; if the run left plane point 1 alone they would stay 77, 88 and the checks
  // below would fail.
  program.step_bar.PlanePoints[1] = {77, 88};  // left by an earlier bar
  Answer({"0", "-4.5", "300", "0",             // plane points 2 and 3: no tests
          "10", "0", "5", "-5",                // line point 1: Y of 0 and 5 refused
          "100", "-6"});
  TypeReferencePoints(program);
  // The two blank lines in a row stand where plane point 1 would be asked: its blank line is shown
  // but no prompt follows, and the line heading reads -X,-Y where MOORE's reads -X,+Y.
  const std::vector<std::string> expected = {"PM @WEBBER rule@",
                                             "PM @Plane from -X,+Y@",
                                             Shown(""),
                                             Shown(""),
                                             AskedReal("Plane 2 X"),
                                             AskedReal("Plane 2 Y"),
                                             Shown(""),
                                             AskedReal("Plane 3 X"),
                                             AskedReal("Plane 3 Y"),
                                             "PM @Line from -X,-Y@",
                                             Shown(""),
                                             AskedReal("Line 1 X"),
                                             AskedReal("Line 1 Y"),
                                             AskedReal("Line 1 Y"),
                                             AskedReal("Line 1 Y"),
                                             Shown(""),
                                             AskedReal("Line 2 X"),
                                             AskedReal("Line 2 Y")};
  EXPECT_EQ(Lines(), expected);
  const StepBarData& bar = program.step_bar;
  EXPECT_EQ(bar.PlanePoints[1].X, 0);
  EXPECT_EQ(bar.PlanePoints[1].Y, 0);
  // -4.5 is kept on its first entry: no sign test is applied to this WEBBER plane point.
  EXPECT_EQ(bar.PlanePoints[2].Y, -4.5);
  EXPECT_EQ(bar.LinePoints[1].Y, -5);
  EXPECT_EQ(bar.LinePoints[2].X, 100);
}

// WEBBER skips plane point 1, so the first answer goes to Plane 2 X: 123456.5 and -10000 are
// refused with a message, and the two ends of the field, 99999.99999 and -9999.99999, are kept.
TEST_F(TypeReferencePointsTest, AValueThatDoesNotFitTheFileIsRefusedWithAMessage) {
  NewBar("WEBBER", 3, 2);
  Answer({"123456.5", "-10000", "99999.99999", "-9999.99999", "0", "0",  // plane points
          "1", "-1", "2", "-1"});
  TypeReferencePoints(program);
  // The full message is checked once; it repeats the value as typed and gives the range of the
  // step bar data file.
  EXPECT_THAT(Lines(),
              ::testing::Contains(Shown("The value 123456.5 does not fit the step bar data file "
                                        "(-9999.99999 to 99999.99999 mm). Enter it again.")));
  // Only the start of the second message is checked, since the rest is the same text.
  EXPECT_THAT(Lines(), ::testing::Contains(::testing::HasSubstr("The value -10000 does not fit")));
  EXPECT_EQ(program.step_bar.PlanePoints[2].X, 99999.99999);
  EXPECT_EQ(program.step_bar.PlanePoints[2].Y, -9999.99999);
  // No answer is left over, so the ten answers were all consumed by prompts, the two refusals
  // included.
  EXPECT_TRUE(host->prompt_answers.empty());
}

// Fixture for the measured path: host->points supplies the touched coordinates in order,
// host->prompt_answers the yes-or-no replies, and the post handler answers each point recall so
// the stored points are predictable.
class MeasureReferencePointsTest : public testing::BarEditorTest {
 protected:
  MeasureReferencePointsTest() {
    // "RF PTn" recalls a point in the bar's frame: here 1000 + n for the
    // plane points and 2000 + n for the line points, Y = -n.
    host->on_post = [this](const host::testing::Post& post) {
      // A post may carry several lines, and each is checked on its own, in order.
      for (const auto& line : post.lines) {
        if (line == "RR 2") ++recalls_;
        if (line.rfind("RF PT", 0) == 0) {
          // The digits after the five characters of 'RF PT' give n, so 'RF PT3' gives 3.
          const int n = std::stoi(line.substr(5));
          // Index 2 is read back as X and index 3 as Y, as the final checks of the vertical MOORE
          // test show: after the first 'RR 2' plane point 2 gets X 1002 and Y -2.
          host->set_s(2, 0, 1000.0 * recalls_ + n);
          host->set_s(3, 0, -n);
        }
      }
    };
  }
  void NewBar(const std::string& maker, std::int32_t plane, std::int32_t line) {
    program.step_bar.BarMaker = maker;
    program.step_bar.PlanePointCount = plane;
    program.step_bar.LinePointCount = line;
  }
  // Counts the 'RR 2' lines seen so far and is never reset, so in one test the plane points get
  // 1000 + n and the line points 2000 + n, and the second case of the loop test gets 3000 + n and
  // 4000 + n, which that test does not check.
  int recalls_ = 0;
};

// Vertical MOORE: a face 0 touch first, then three plane and three line points; line point 2 is
// refused first for Y -1 and then for X 30, not beyond point 1's 30, before 420 is kept, and point
// 3 at 200 is kept because it is compared with point 1 only.
TEST_F(MeasureReferencePointsTest, VerticalMooreSendsItsCommandsAndRetakesBadLinePoints) {
  NewBar("MOORE", 3, 3);
  // One coordinate is taken for each post that starts with QU, refused touches included: nine QU
  // posts here for nine entries.
  host->points = {{0, 0, 0},                                        // face 0
                  {12.5, -3.25, 7}, {180.25, 8, 7}, {.5, -.25, 7},  // plane points
                  {30, 12.7, 0},                                    // line point 1
                  {40, -1, 0},                                      // wrong side: taken again
                  {30, 13, 0},                                      // not beyond point 1: again
                  {420, 13, 0},                                     // line point 2
                  {200, 13, 0}};      // point 3: between 1 and 2, compared with point 1 only
  // One 'Y' per refusal: each answers a 'Line point 2 again?' question and leads to another touch.
  host->prompt_answers = {"Y", "Y"};  // take the refused point again, twice
  EXPECT_TRUE(MeasureReferencePoints(program));
  // Plane points post 'QU;BM' as one line, while a line point posts 'QU' and sends 'BM' only once
  // it passes its tests, so a refused touch shows no 'BM'; the ST lines carry kept touches only,
  // with Z written as 0 though the plane points were touched at Z 7.
  const std::vector<std::string> expected = {"PM @Bar along X, -X -> +X, top +Z@",
                                             "XY",
                                             Shown("Touch start face 0"),
                                             "QU;MV PR,0,0;ES;SR 1",
                                             Shown(""),
                                             "PM;PM;PM;PM;PM",
                                             "PM @Plane from -X,+Y@",
                                             "CB",
                                             Shown("Touch plane point 1"),
                                             "QU;BM",
                                             Shown(""),
                                             Shown("Touch plane point 2"),
                                             "QU;BM",
                                             Shown(""),
                                             Shown("Touch plane point 3"),
                                             "QU;BM",
                                             Shown(""),
                                             "BP OFF;SF LEVPLN",
                                             "PM @Line from -X,+Y@",
                                             "CB",
                                             Shown("Touch line point 1"),
                                             "QU",
                                             "BM",
                                             Shown(""),
                                             Shown("Touch line point 2"),
                                             "QU",
                                             Shown("Line point 2 on the wrong side"),
                                             testing::AskedYesNo("Line point 2 again?"),
                                             Shown("Touch line point 2"),
                                             "QU",
                                             Shown("Line point 2 not beyond point 1"),
                                             testing::AskedYesNo("Line point 2 again?"),
                                             Shown("Touch line point 2"),
                                             "QU",
                                             "BM",
                                             Shown(""),
                                             Shown("Touch line point 3"),
                                             "QU",
                                             "BM",
                                             Shown(""),
                                             "B2 OFF;SF OFFLN;NO",
                                             "XY;RF LEVPLN;LV Z;RF OFFLN;EO",
                                             "DF;SR 2",
                                             "RR 1",
                                             "ST 12.5,-3.25,0;SF PT1",
                                             "ST 180.25,8,0;SF PT2",
                                             "ST .5,-.25,0;SF PT3",
                                             "RR 2",
                                             "RF PT1",
                                             "RF PT2",
                                             "RF PT3",
                                             "RR 1",
                                             "ST 30,12.7,0;SF PT1",
                                             "ST 420,13,0;SF PT2",
                                             "ST 200,13,0;SF PT3",
                                             "RR 2",
                                             "RF PT1",
                                             "RF PT2",
                                             "RF PT3"};
  EXPECT_EQ(Posts(), expected);
  const StepBarData& bar = program.step_bar;
  // The stored values come from the recalls, not from the touches: 1000 + j after the first 'RR 2'
  // and 2000 + j after the second.
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(bar.PlanePoints[j].X, 1000 + j);
    EXPECT_EQ(bar.PlanePoints[j].Y, -j);
    EXPECT_EQ(bar.LinePoints[j].X, 2000 + j);
    EXPECT_EQ(bar.LinePoints[j].Y, -j);
  }
}

// Horizontal WEBBER: no start face, so the first touch {0, 0, 0} is plane point 1 and its post
// 'QU;ES;SR 1;CB;BM' sets up the frame there; a line Y of 1 is refused and -13 kept, and only two
// line points are written and recalled.
TEST_F(MeasureReferencePointsTest, HorizontalWebberStartsAtPlanePointOne) {
  program.machine.bVerticalMachine = false;
  program.machine.bHorizontalMachine = true;
  NewBar("WEBBER", 3, 2);
  host->points = {{0, 0, 0},    {200, -5, 0}, {400, 5, 0},  // plane points
                  {30, 1, 0},                               // line point on the wrong side
                  {30, -13, 0}, {420, -13, 0}};
  host->prompt_answers = {"Y"};
  EXPECT_TRUE(MeasureReferencePoints(program));
  // The rotation posts are the horizontal ones: 'YZ;MO -90;XY;MO 180' before the plane points, and
  // 'ZX;...;MO -90' followed by 'YZ;MO -90;XY' before the points are stored.
  const std::vector<std::string> expected = {"PM @Bar along X, +X -> -X, top +Y@",
                                             "YZ;MO -90;XY;MO 180",
                                             "PM @Plane from +X,+Z@",
                                             "CB",
                                             Shown("Touch plane point 1"),
                                             "QU;ES;SR 1;CB;BM",
                                             Shown(""),
                                             Shown("Touch plane point 2"),
                                             "QU;BM",
                                             Shown(""),
                                             Shown("Touch plane point 3"),
                                             "QU;BM",
                                             Shown(""),
                                             "BP OFF;SF LEVPLN",
                                             "PM @Line from +X,-Z@",
                                             "CB",
                                             Shown("Touch line point 1"),
                                             "QU",
                                             Shown("Line point 1 on the wrong side"),
                                             testing::AskedYesNo("Line point 1 again?"),
                                             Shown("Touch line point 1"),
                                             "QU",
                                             "BM",
                                             Shown(""),
                                             Shown("Touch line point 2"),
                                             "QU",
                                             "BM",
                                             Shown(""),
                                             "B2 OFF;SF OFFLN;NO",
                                             "ZX;RF LEVPLN;LV Y;RF OFFLN;EO;MO -90",
                                             "YZ;MO -90;XY",
                                             "DF;SR 2",
                                             "RR 1",
                                             "ST 0,0,0;SF PT1",
                                             "ST 200,-5,0;SF PT2",
                                             "ST 400,5,0;SF PT3",
                                             "RR 2",
                                             "RF PT1",
                                             "RF PT2",
                                             "RF PT3",
                                             "RR 1",
                                             "ST 30,-13,0;SF PT1",
                                             "ST 420,-13,0;SF PT2",
                                             "RR 2",
                                             "RF PT1",
                                             "RF PT2"};
  EXPECT_EQ(Posts(), expected);
  // 2002 comes from the second 'RR 2' recall, which gives the line points 2000 + n.
  EXPECT_EQ(program.step_bar.LinePoints[2].X, 2002);
}

// MOORE with the bar reversed: line point 1 at Y 13 is kept, but line point 2 at Y -13 is refused
// twice; after 'Y' and then 'N', MeasureReferencePoints returns false.
TEST_F(MeasureReferencePointsTest, ALinePointRefusedAgainAndAgainOffersAWayBackToTheMenu) {
  NewBar("MOORE", 3, 2);
  // A bar set up the wrong way round: every line point lies on the -Y side.
  host->points = {{0, 0, 0},   {1, 1, 1},     {2, 2, 2},    {3, 3, 3},
                  {30, 13, 0}, {420, -13, 0}, {420, -13, 0}};
  host->prompt_answers = {"Y", "N"};  // once more, then back to the menu
  EXPECT_FALSE(MeasureReferencePoints(program));
  const auto posts = Posts();
  EXPECT_EQ(std::count(posts.begin(), posts.end(), testing::AskedYesNo("Line point 2 again?")), 2);
  // The question is the last post, so nothing is stored or recalled once the operator answers no.
  EXPECT_EQ(posts.back(), testing::AskedYesNo("Line point 2 again?"));
  // std::count matches whole posts, so the plane points' 'QU;BM' lines are not counted; the single
  // 'BM' is line point 1's.
  EXPECT_EQ(std::count(posts.begin(), posts.end(), "BM"), 1);  // line point 1 only
  EXPECT_TRUE(host->prompt_answers.empty());
}

// Covers the two pairings the other tests leave out, vertical WEBBER and horizontal MOORE,
// checking their plane and line headings and which start post each sends.
TEST_F(MeasureReferencePointsTest, TheOtherCornersOfTheTwoMachineKinds) {
  // vertical picks the machine kind; plane and line are the heading posts expected from that
  // machine and maker.
  struct Case {
    bool vertical;
    const char* maker;
    const char* plane;
    const char* line;
  };
  for (const Case c : {Case{true, "WEBBER", "PM @Plane from -X,+Y@", "PM @Line from -X,-Y@"},
                       Case{false, "MOORE", "PM @Plane from +X,+Z@", "PM @Line from +X,+Z@"}}) {
    SCOPED_TRACE(c.maker);
    // Only the posts are cleared between cases; program and recalls_ carry over, and the test
    // checks no stored coordinates.
    host->posts.clear();
    program.machine.bVerticalMachine = c.vertical;
    program.machine.bHorizontalMachine = !c.vertical;
    NewBar(c.maker, 3, 2);
    // MOORE line points are placed at Y 13 and WEBBER line points at Y -13, the sides each one
    // keeps here.
    const double side = std::string(c.maker) == "MOORE" ? 13 : -13;
    host->points = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {10, side, 0}, {20, side, 0}};
    // A WEBBER bar has no start face: {3, 3, 3} is a line point on the wrong
    // side, taken again.
    if (side < 0) host->prompt_answers = {"Y"};
    EXPECT_TRUE(MeasureReferencePoints(program));
    const auto posts = Posts();
    EXPECT_THAT(posts, ::testing::Contains(c.plane));
    EXPECT_THAT(posts, ::testing::Contains(c.line));
    // Exactly one start post per case: MOORE touches face 0 with 'QU;MV PR,0,0;ES;SR 1', while
    // WEBBER sets the frame on plane point 1 with 'QU;ES;SR 1;CB;BM'.
    EXPECT_EQ(std::count(posts.begin(), posts.end(), "QU;MV PR,0,0;ES;SR 1"),
              std::string(c.maker) == "MOORE" ? 1 : 0);
    EXPECT_EQ(std::count(posts.begin(), posts.end(), "QU;ES;SR 1;CB;BM"),
              std::string(c.maker) == "WEBBER" ? 1 : 0);
  }
}

}  // namespace
}  // namespace quillon
