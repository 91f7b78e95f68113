// A technician's round trip in one run of the program: describe a new bar
// with its reference points touched on the machine, then measure an axis
// with the file just written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "editor_support.h"
#include "texts/number_format.h"

namespace end_to_end {
namespace {

TEST(RoundTripTest, ABarDescribedOnTheMachineIsMeasuredWithInTheSameRun) {
  const std::string path = TempPath("round_trip.dat");
  std::filesystem::remove(path);
  // Menu choice 4: a new MOORE bar of 20 faces 25.4 mm apart, its
  // reference points touched on the bar; no listing, no correction.
  std::string script = "4\nN\n" + path + "\nok\nY\n20\n";
  for (int face = 1; face <= 20; ++face) script += texts::NumToText(25.4 * face) + "\n";
  script +=
      "Y\n3\n2\n"
      "touch face 0\ntouch top 20,5\ntouch top 240,-5\ntouch top 470,4\n"
      "touch side 20\ntouch side 470\n"
      "N\nN\nN\n"
      // Menu choice 1 with the file just written: X over 600 mm (every
      // second face), one run in mm, faces 0 to 20 in one pass.
      "1\n" +
      path +
      "\nRound trip\nBar described today\nN\nX\n600\n1\nY\n0\n20\ntouch face 0\nN\n"
      "5\n";
  const Outcome o = RunQuillon("demo", script);
  ASSERT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(o.command_errors, 0) << o.screen;

  quillon::StepBarData bar;
  std::string error;
  ASSERT_TRUE(quillon::ReadStepBarData(path, bar, error)) << error;
  EXPECT_EQ(bar.FaceCount, 20);
  EXPECT_EQ(bar.FacePositions[20], 508);
  EXPECT_EQ(bar.PlanePointCount, 3);
  EXPECT_EQ(bar.LinePointCount, 2);

  // Menu choice 1 measured faces 0 to 20, every second face, with it.
  const auto title = std::find(o.report.begin(), o.report.end(), "  Dist.        Run 1");
  ASSERT_NE(title, o.report.end());
  EXPECT_EQ(*(title + 2), "    0.0          0.0");
  EXPECT_EQ((title + 12)->substr(0, 7), "  508.0");
  EXPECT_TRUE((title + 13)->empty());
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace end_to_end
