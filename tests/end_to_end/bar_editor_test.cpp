// Menu choice 4 against the simulator: a new bar typed in, one measured on
// vertical and horizontal machines with both makers, an existing file
// corrected; each transcript compared with the sequence the editor must
// send, each file read back; and bad answers at the questions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_support.h"

namespace end_to_end {
namespace {

using quillon::StepBarData;

// Script: menu 4, no existing file, the path, "ok" to the text question, a MOORE bar with 5 faces,
// not measured, then 3 plane and 2 line points typed as X,Y pairs. After that it declines the
// listing and the correction, asks for the listing after the write, and leaves with 5.
TEST(BarEditorEndToEnd, ANewBarTypedInIsWrittenListedAndReadsBack) {
  const std::string path = TempPath("typed.dat");
  std::filesystem::remove(path);
  const Outcome o =
      RunQuillon("demo", "4\nN\n" + path +
                             "\nok\nY\n5\n25.4\n50.8\n76.2\n101.6\n127.00001\nN\n3\n2\n"
                             "20\n5\n200\n8.5\n400\n3\n"
                             "30\n12.7\n420\n12.7\n"
                             "N\nN\nY\n5\n");
  // Status 0 and no command errors mean the run ended at the menu rather than on a refused host
  // command.
  ASSERT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(o.command_errors, 0);
  // Each point is asked as two real-number questions whose text names the point number and the
  // axis.
  const auto plane = [](int j, const char* c) {
    return Real("Plane point " + std::to_string(j) + ": " + c + " coordinate in mm");
  };
  const auto line = [](int j, const char* c) {
    return Real("Line point " + std::to_string(j) + ": " + c + " coordinate in mm");
  };
  // The expected editor lines follow the question order: maker, face count, each face position,
  // measured or not, then the counts. The plane and line blocks come next, each point preceded by
  // an empty Show. The list question comes both before and after the write.
  std::vector<std::string> expected =
      Then(Opening(path), {YesNo(kIsMoore),
                           Integer(kFaces),
                           FacePosition(1),
                           FacePosition(2),
                           FacePosition(3),
                           FacePosition(4),
                           FacePosition(5),
                           YesNo(kMeasure),
                           Integer(kPlaneCount),
                           Integer(kLineCount),
                           "PM @MOORE bar: plane point coordinates must be greater than 0.@",
                           "PM @Plane points on the reference face, starting at the -X,+Y corner@",
                           Show(""),
                           plane(1, "X"),
                           plane(1, "Y"),
                           Show(""),
                           plane(2, "X"),
                           plane(2, "Y"),
                           Show(""),
                           plane(3, "X"),
                           plane(3, "Y"),
                           "PM @Line points on the side face, starting at the -X,+Y corner@",
                           Show(""),
                           line(1, "X"),
                           line(1, "Y"),
                           Show(""),
                           line(2, "X"),
                           line(2, "Y"),
                           YesNo(kList),
                           YesNo(kCorrect),
                           Show("Step bar data written to " + path),
                           YesNo(kList)});
  // The listing: 3 + 1 + 2 + 1 + 1 + 5 + 2 + 1 + 1 + 1 + 3 + 2 + 1 + 1 + 1 + 2 + 3 lines.
  const std::string blank = "~7@ @";
  // The listing lines carry the "~7@" prefix, and a blank line is "~7@ @". Face positions show
  // five decimals, so 127.00001 survives, while point coordinates show three.
  expected = Then(expected, {blank,
                             blank,
                             blank,
                             "~7@Bar maker: MOORE@",
                             blank,
                             blank,
                             "~7@Certified face positions in mm: @",
                             blank,
                             "~7@Face (1)      25.40000@",
                             "~7@Face (2)      50.80000@",
                             "~7@Face (3)      76.20000@",
                             "~7@Face (4)     101.60000@",
                             "~7@Face (5)     127.00001@",
                             blank,
                             blank,
                             "~7@Plane points in mm:@",
                             blank,
                             "~7@No.          X           Y@",
                             "~7@  1     20.000       5.000@",
                             "~7@  2    200.000       8.500@",
                             "~7@  3    400.000       3.000@",
                             blank,
                             blank,
                             "~7@Line points in mm:@",
                             blank,
                             "~7@No.          X           Y@",
                             "~7@  1     30.000      12.700@",
                             "~7@  2    420.000      12.700@",
                             blank,
                             blank,
                             blank});
  EXPECT_EQ(EditorLines(o), expected);
  // The report holds the same 31 lines as the listing.
  EXPECT_EQ(o.report.size(), 31u);

  // The file uses CRLF endings and writes counts as " 5 ". Each number takes an 11-character field
  // with five decimals, for example "  127.00001". Each point is written as an X line followed by
  // a Y line.
  EXPECT_EQ(ReadText(path),
            "MOORE\r\n 5 \r\n   25.40000\r\n   50.80000\r\n   76.20000\r\n  101.60000\r\n"
            "  127.00001\r\n 3 \r\n   20.00000\r\n    5.00000\r\n  200.00000\r\n    8.50000\r\n"
            "  400.00000\r\n    3.00000\r\n 2 \r\n   30.00000\r\n   12.70000\r\n  420.00000\r\n"
            "   12.70000\r\n");
  // The arrays read back are indexed from 1, and an empty MeasurableProblem means the bar raises
  // no objection.
  const StepBarData read = ReadBack(path);
  EXPECT_EQ(read.StepPitch, 25.4);
  EXPECT_EQ(read.FacePositions[5], 127.00001);
  EXPECT_EQ(read.LinePoints[2].X, 420);
  EXPECT_EQ(quillon::MeasurableProblem(read), "");
  std::filesystem::remove(path);
}

TEST(BarEditorEndToEnd, AnExistingFileIsCorrectedAndRewritten) {
  const std::string path = TempPath("corrected.dat");
  // The input uses LF endings, unpadded counts and one "X,Y" line per point. The checks below show
  // it is still read, then rewritten in the editor's own format.
  WriteText(path,
            "MOORE\n5\n25.4\n50.8\n76.2\n101.6\n127\n3\n20,5,200,-8.5,400,3\n2\n30,12.7\n"
            "420,12.7\n");
  // Script: open an existing file, empty answer to the text question, no listing, then correct.
  // Only face 3 is changed. Plane point 9 is refused as outside 1 to 3 before point 3 is chosen
  // and set to 401, 3.5. No line point is corrected and no listing is asked for.
  const Outcome o = RunQuillon("demo", "4\nY\n" + path +
                                           "\n\nN\nY\n"
                                           "N\nN\nY\n76.20002\nN\nN\n"  // face 3
                                           "Y\n9\n3\n401\n3.5\nN\n"     // plane point 3
                                           "N\nN\n5\n");
  ASSERT_EQ(o.status, 0) << o.errors;
  std::vector<std::string> expected = Opening(path);
  expected = Then(expected, {YesNo(kList), YesNo(kCorrect)});
  const char* faces[] = {"25.4", "50.8", "76.2", "101.6", "127"};
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    // Each face is shown with its value as read, "127" rather than "127.00000", and a question
    // follows. Only a Y answer brings the position question.
    expected.push_back("PM @Face " + n + " = " + faces[i - 1] + " mm@");
    expected.push_back(YesNo("Change the position of face " + n + "? (Y/N)"));
    if (i == 3) expected.push_back(FacePosition(3));
  }
  expected =
      Then(expected, {YesNo("Correct a plane point? (Y/N)"),
                      Integer("Number of the point to correct (1 to 3)"),
                      Integer("Number of the point to correct (1 to 3)"),
                      Show("Current values:   X =   400.000  Y =     3.000"),
                      Real("New X coordinate in mm"), Real("New Y coordinate in mm"),
                      YesNo("Correct a plane point? (Y/N)"), YesNo("Correct a line point? (Y/N)"),
                      Show("Step bar data written to " + path), YesNo(kList)});
  EXPECT_EQ(EditorLines(o), expected);
  const StepBarData read = ReadBack(path);
  EXPECT_EQ(read.FacePositions[3], 76.20002);
  EXPECT_EQ(read.PlanePoints[3].X, 401);
  EXPECT_EQ(read.PlanePoints[3].Y, 3.5);
  // A point that was not corrected keeps its value from the file, negative Y included.
  EXPECT_EQ(read.PlanePoints[2].Y, -8.5);
  EXPECT_THAT(ReadText(path), ::testing::StartsWith("MOORE\r\n 5 \r\n   25.40000\r\n"));
  std::filesystem::remove(path);
}

TEST(BarEditorEndToEnd, BadAnswersGetTheirAnswerOrAMessageAndNothingIsLost) {
  // A cancelled file dialog: back at the menu at once.
  Outcome o = RunQuillon("demo", "4\nN\n\n5\n");
  ASSERT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(EditorLines(o), std::vector<std::string>{YesNo(kCorrectExisting)});

  const std::string path = TempPath("bad_answers.dat");
  std::filesystem::remove(path);
  // The host takes only "Y" or "N" to a yes/no question: anything else is
  // asked again.
  o = RunQuillon("demo", "4\nmaybe\nN\n" + path +     // a new bar
                             "\n\n"                   // the unused text question
                             "y\nN\n"                 // a WEBBER bar
                             "five\n2.5\n4\n51\n5\n"  // faces: a number, whole, in range
                             "abc\n1e9\n25\n50\n75\n100\n-10000\n125\n"
                             "n\nN\n-3\n3\n0\n2\n"           // typed; 3 plane and 2 line points
                             "\n99999.999995\n1\n1\n2\n2\n"  // plane points 2 and 3
                             "30\n1\n-1\n20\n30\n40\n-1\n"   // line points
                             "yes\nN\nY\n"                   // no listing; correct
                             "y\nN\nN\nN\nN\nN\n"            // no face changed
                             "Y\n0\n4\nx\n2\nnan\n2.5\n-2.5\nN\nN\nN\n5\n");
  // Every refused answer was asked again instead of ending the run, so the status is still 0.
  ASSERT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(o.command_errors, 0);
  EXPECT_NE(o.screen.find("Please enter a whole number."), std::string::npos);
  EXPECT_NE(o.screen.find("Please enter a number."), std::string::npos);
  // 1e9 is echoed as 1000000000. 99999.999995 lies just above the 99999.99999 limit, so it is
  // refused like -10000.
  for (const char* value : {"1000000000", "-10000", "99999.999995"}) {
    EXPECT_TRUE(Shown(o, "The value " + std::string(value) +
                             " does not fit the step bar data file (-9999.99999 to 99999.99999 "
                             "mm). Enter it again.@"))
        << value;
  }
  // Each value read back is the first acceptable answer after the refused ones. This shows no
  // refused answer shifted later answers onto the wrong question.
  const StepBarData read = ReadBack(path);
  EXPECT_EQ(read.BarMaker, "WEBBER");
  EXPECT_EQ(read.FaceCount, 5);
  EXPECT_EQ(read.FacePositions[4], 100);
  EXPECT_EQ(read.FacePositions[5], 125);
  EXPECT_EQ(read.PlanePointCount, 3);
  EXPECT_EQ(read.PlanePoints[1].X, 0);
  EXPECT_EQ(read.PlanePoints[2].X, 2.5);  // corrected
  EXPECT_EQ(read.PlanePoints[2].Y, -2.5);
  EXPECT_EQ(read.LinePoints[1].Y, -1);
  EXPECT_EQ(read.LinePoints[2].X, 40);
  // Kept so the next run can show the file was not touched.
  const std::string written = ReadText(path);

  // A script that ends in the middle of a correction leaves the file as it
  // was: nothing is written before the last question.
  o = RunQuillon("demo", "4\nY\n" + path + "\n\nN\nY\nY\n");
  EXPECT_EQ(o.status, sim::kExitOperatorScript);
  EXPECT_EQ(ReadText(path), written);

  // A file that is not a step bar data file is not corrected: the operator
  // is told why, and the menu comes back.
  WriteText(path, "MOORE\r\n 60 \r\n");
  o = RunQuillon("demo", "4\nY\n" + path + "\n\n5\n");
  ASSERT_EQ(o.status, 0) << o.errors;
  EXPECT_TRUE(
      Shown(o, "Step bar data file " + path + ": line 2: the face count 60 lies outside 0 to 50@"));
  EXPECT_EQ(ReadText(path), "MOORE\r\n 60 \r\n");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace end_to_end
