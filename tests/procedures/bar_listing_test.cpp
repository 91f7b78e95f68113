// The step bar data listing on the report: every line in its columns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bar_editor_fixture.h"
#include "procedures/bar_editor/list_step_bar_data.h"

namespace quillon {
namespace {

using testing::Reported;

// Adds nothing to the fixture: the tests below use its program, its fake platform and its Lines().
class BarListingTest : public testing::BarEditorTest {};

TEST_F(BarListingTest, ListsEveryLineInItsColumns) {
  StepBarData& bar = program.step_bar;
  bar.BarMaker = "MOORE";
  bar.FaceCount = 5;
  // Index 0 is never listed because faces count from 1, so 25.4 to 123456.5 appear as Face (1) to
  // Face (5) and the leading 0 does not appear.
  bar.FacePositions = {0, 25.4, 50.8, 76.2, -0.00001, 123456.5};
  bar.PlanePointCount = 3;
  bar.PlanePoints[1] = {20, 5};
  bar.PlanePoints[2] = {12.5, -3.25};
  // 400.0005 rounded to three decimals shows as 400.001.
  bar.PlanePoints[3] = {400.0005, 0};
  bar.LinePointCount = 2;
  bar.LinePoints[1] = {30, 12.7};
  bar.LinePoints[2] = {420, 13};
  bar.LinePoints[3] = {999, 999};  // beyond the count: not listed
  ListStepBarData(program);
  const std::string blank = Reported("");
  // Every face line is 22 characters, so 123456.50000 (12 characters) keeps only its last 11. Face
  // n sits at index 7 + n, after three blanks, the maker line, two blanks, the heading and a
  // blank.
  const std::vector<std::string> expected = {
      blank, blank, blank, Reported("Bar maker: MOORE"), blank, blank,
      Reported("Certified face positions in mm: "), blank, Reported("Face (1)      25.40000"),
      Reported("Face (2)      50.80000"), Reported("Face (3)      76.20000"),
      Reported("Face (4)      -0.00001"),
      // Wider than its field: the leftmost characters are lost.
      Reported("Face (5)   23456.50000"), blank, blank, Reported("Plane points in mm:"), blank,
      Reported("No.          X           Y"), Reported("  1     20.000       5.000"),
      Reported("  2     12.500      -3.250"), Reported("  3    400.001       0.000"), blank, blank,
      Reported("Line points in mm:"), blank, Reported("No.          X           Y"),
      Reported("  1     30.000      12.700"), Reported("  2    420.000      13.000"), blank, blank,
      blank};
  EXPECT_EQ(Lines(), expected);
  // The 31 lines are 13 up to the last face, 8 for the three plane points, 7 for the two line
  // points and 3 closing blanks.
  EXPECT_EQ(Lines().size(), 31u);
}

TEST_F(BarListingTest, TwoDigitFacesKeepTheColumnAndAnUnknownMakerIsListedAsRead) {
  StepBarData& bar = program.step_bar;
  bar.BarMaker = "moore";
  bar.FaceCount = 12;
  for (int i = 1; i <= 12; ++i) bar.FacePositions[i] = 25.4 * i;
  ListStepBarData(program);
  const auto lines = Lines();
  EXPECT_EQ(lines[3], Reported("Bar maker: moore"));
  // Face 9 is at index 7 + 9 = 16, and 25.4 × 9 = 228.6. The two-digit number takes one blank of
  // the gap, so the line stays 22 characters.
  EXPECT_EQ(lines[8 + 8], Reported("Face (9)     228.60000"));
  EXPECT_EQ(lines[8 + 11], Reported("Face (12)    304.80000"));
}

TEST_F(BarListingTest, ReportFieldsUseTheRegionalDecimalSeparator) {
  // Set before the listing, so every number field uses the comma. The lines are looked for
  // anywhere in the output, not at fixed indexes.
  fake.decimal_separator = ',';
  program.step_bar.BarMaker = "WEBBER";
  program.step_bar.FaceCount = 1;
  program.step_bar.FacePositions[1] = 25;
  program.step_bar.PlanePointCount = 1;
  program.step_bar.PlanePoints[1] = {1.5, -2};
  ListStepBarData(program);
  EXPECT_THAT(Lines(), ::testing::Contains(Reported("Face (1)      25,00000")));
  EXPECT_THAT(Lines(), ::testing::Contains(Reported("  1      1,500      -2,000")));
}

}  // namespace
}  // namespace quillon
