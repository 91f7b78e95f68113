// The step bar data editor's sequence: the file chosen, the messages, a new
// bar entered within its ranges, an existing file corrected and rewritten,
// and the files that cannot be read or written, which the operator is told
// about without anything being lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "bar_editor_fixture.h"
#include "procedures/bar_editor/edit_step_bar_data.h"
#include "program/step_bar_file.h"

namespace quillon {
namespace {

using testing::AskedInteger;
using testing::AskedReal;
using testing::AskedYesNo;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ReadText;
using testing::Shown;
using testing::TempPath;

// A MOORE bar of 5 faces in the file's layout, face 3 at 76.2 mm.
constexpr char kMooreFile[] =
    "MOORE\r\n 5 \r\n   25.40000\r\n   50.80000\r\n   76.20000\r\n  101.60000\r\n"
    "  127.00000\r\n 3 \r\n   20.00000\r\n    5.00000\r\n  200.00000\r\n   -8.50000\r\n"
    "  400.00000\r\n    3.00000\r\n 2 \r\n   30.00000\r\n   12.70000\r\n  420.00000\r\n"
    "   12.70000\r\n";

// Start queues the answer to the first question and the file the dialog returns; the destructor
// removes that file again.
class EditStepBarDataTest : public testing::BarEditorTest {
 protected:
  ~EditStepBarDataTest() override { std::filesystem::remove(path_); }

  // Answers the first question and chooses the file.
  void Start(bool correct, const std::string& file_name) {
    // The path is kept so Opening and the checks can name it.
    path_ = TempPath(file_name);
    Answer({correct ? "Y" : "N"});
    fake.file_dialog_answers.push_back(path_);
  }
  // The lines every chosen file begins with, after the first question.
  std::vector<std::string> Opening() const {
    // Opening: the yes/no question, the chosen file between blank lines, the four messages, then
    // the pause that takes the text answer.
    return {AskedYesNo("Correct a file?"),
            Shown(""),
            Shown("Step bar data file: " + path_),
            Shown(""),
            "PM @STEP BAR DATA@",
            "PM @Positions from face 0@",
            "PM @Points typed or measured@",
            "PM @Certificate at hand@",
            "PM",
            "~2@Read, then ENTER@"};
  }

  std::string path_;
};

TEST_F(EditStepBarDataTest, ACancelledFileSelectionEndsTheChoiceSilently) {
  Answer({"N"});
  // An empty dialog answer is the cancel: only the first question is posted and no file is set.
  fake.file_dialog_answers.push_back("");
  EditStepBarData(program);
  EXPECT_EQ(Lines(), std::vector<std::string>{AskedYesNo("Correct a file?")});
  ASSERT_EQ(fake.file_dialogs.size(), 1u);
  EXPECT_EQ(fake.file_dialogs[0].title, "Select the step bar data file");
  EXPECT_EQ(fake.file_dialogs[0].filter, kDataFileFilter);
  EXPECT_EQ(fake.file_dialogs[0].initial_dir, fake.app_folder);
  EXPECT_EQ(program.DataFilePath, "");
}

TEST_F(EditStepBarDataTest, ANewBarIsEnteredWithinItsRangesAndWritten) {
  Start(false, "new.dat");
  // Trace: 4 and 51 lie outside 5 to 50 and are asked again, so three face prompts; 2 and 11 are
  // refused for plane points before 3, and 1 and 11 for line points before 2.
  Answer({"anything",                // the text question: not used
          "y",                       // not "Y": a WEBBER bar
          "4",        "51",    "5",  // faces: 4 and 51 asked again
          "25",       "50",    "75",  "100",   "125",
          "N",                              // type the points
          "2",        "11",    "3",         // plane points
          "1",        "11",    "2",         // line points
          "0",        "-5",    "300", "3",  // plane points 2 and 3
          "30",       "-12.7", "420", "-12.7", "N",
          "N",        "N"});  // no listing, no correction, no listing
  EditStepBarData(program);
  const auto lines = Lines();
  std::vector<std::string> expected = Opening();
  for (const char* line :
       {"~5@MOORE?@", "~3@Faces (5 to 50)@", "~3@Faces (5 to 50)@", "~3@Faces (5 to 50)@"})
    expected.push_back(line);
  for (int i = 1; i <= 5; ++i)
    expected.push_back(AskedReal("Face " + std::to_string(i) + " position"));
  expected.push_back(AskedYesNo("Measure points?"));
  for (int i = 0; i < 3; ++i) expected.push_back(AskedInteger("Plane points (3 to 10)"));
  for (int i = 0; i < 3; ++i) expected.push_back(AskedInteger("Line points (2 to 10)"));
  ASSERT_GE(lines.size(), expected.size());
  // The start is compared exactly, then only the two closing posts, since the point prompts
  // between vary.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
  EXPECT_EQ(lines.back(), AskedYesNo("List?"));
  EXPECT_EQ(lines[lines.size() - 2], Shown("Written to " + path_));
  EXPECT_EQ(program.DataFilePath, path_);

  StepBarData read;
  std::string error;
  ASSERT_TRUE(ReadStepBarData(path_, read, error)) << error;
  EXPECT_EQ(read.BarMaker, "WEBBER");
  // Faces typed at 25, 50 … 125 give a pitch of 25, kept in program.step_bar.
  EXPECT_EQ(program.step_bar.StepPitch, 25);
  EXPECT_EQ(read.FaceCount, 5);
  EXPECT_EQ(read.FacePositions[5], 125);
  EXPECT_EQ(read.PlanePointCount, 3);
  EXPECT_EQ(read.PlanePoints[1].X, 0);
  EXPECT_EQ(read.PlanePoints[2].Y, -5);
  EXPECT_EQ(read.LinePointCount, 2);
  EXPECT_EQ(read.LinePoints[2].X, 420);
}

TEST_F(EditStepBarDataTest, ATypedFacePositionThatDoesNotFitIsAskedAgain) {
  Start(false, "wide.dat");
  // Positions are answered with std::to_string, e.g. 25.4 × 3 as "76.200000".
  Answer({"", "Y", "50"});
  for (int i = 1; i <= 50; ++i) {
    if (i == 7) {
      // 100000 and 100000.5 are refused with "does not fit"; 177.8 is 25.4 × 7 and taken.
      Answer({"100000", "100000.5", "177.8"});  // too wide twice, then taken
    } else {
      Answer({std::to_string(25.4 * i)});
    }
  }
  Answer({"N", "3", "2", "1", "1", "2", "2", "3", "3", "1", "1", "2", "1"});
  Answer({"N", "N", "N"});
  EditStepBarData(program);
  const auto lines = Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), AskedReal("Face 7 position")), 3);
  EXPECT_THAT(lines, Contains(HasSubstr("The value 100000 does not fit")));
  EXPECT_THAT(lines, Contains(HasSubstr("The value 100000.5 does not fit")));
  EXPECT_EQ(program.step_bar.FacePositions[7], 177.8);
  // Written with five decimals in a right-aligned field, the layout of kMooreFile.
  EXPECT_THAT(ReadText(path_), HasSubstr("  177.80000\r\n"));
}

TEST_F(EditStepBarDataTest, CorrectingAndAnsweringNoEverywhereRewritesTheFileInItsLayout) {
  Start(true, "free.dat");
  // Free format: items separated by commas, blanks before them.
  testing::WriteText(path_,
                     "MOORE\n5,25.4, 50.8,76.2\n101.6\n127\n3\n20,5,200,-8.5,400,3\n2\n30,12.7\n"
                     "420,12.7\n");
  // Trace: the text question, no listing, correct, then No for faces 1 to 5, plane point, line
  // point and the final listing.
  Answer({""});
  Answer({"N", "Y", "N", "N", "N", "N", "N", "N", "N", "N"});
  EditStepBarData(program);
  std::vector<std::string> expected = Opening();
  for (const std::string& line :
       {AskedYesNo("List?"), AskedYesNo("Correct?"), std::string("PM @Face 1 = 25.4 mm@"),
        AskedYesNo("Change face 1?"), std::string("PM @Face 2 = 50.8 mm@"),
        AskedYesNo("Change face 2?"), std::string("PM @Face 3 = 76.2 mm@"),
        AskedYesNo("Change face 3?"), std::string("PM @Face 4 = 101.6 mm@"),
        AskedYesNo("Change face 4?"), std::string("PM @Face 5 = 127 mm@"),
        AskedYesNo("Change face 5?"), AskedYesNo("Correct a plane point?"),
        AskedYesNo("Correct a line point?"), Shown("Written to " + path_), AskedYesNo("List?")})
    expected.push_back(line);
  EXPECT_EQ(Lines(), expected);
  // The free-format file is written back byte for byte in the fixed CR LF layout.
  EXPECT_EQ(ReadText(path_), kMooreFile);
}

TEST_F(EditStepBarDataTest, CorrectsFacesAndPointsByNumber) {
  Start(true, "correct.dat");
  testing::WriteText(path_, kMooreFile);
  // Trace: 0 and 4 lie outside 1 to 3, so point 2 is asked three times; with the second change of
  // the same point, the point question comes four times.
  Answer({"",  "N", "Y",   "N",    "Y",     "50.80002", "N", "N", "N",  // face 2 changed
          "Y", "0", "4",   "2",    "210",   "-9",  // plane point 2: 0 and 4 asked again
          "Y", "2", "211", "-9.5",                 // the same point again
          "N", "Y", "1",   "31",   "12.75", "N",   // line point 1
          "N"});
  EditStepBarData(program);
  const auto lines = Lines();
  // Current values are shown before each change: 200, -8.5 first, then 210, -9 from the first
  // change.
  EXPECT_THAT(lines, Contains(Shown("Current values:   X =   200.000  Y =    -8.500")));
  EXPECT_THAT(lines, Contains(Shown("Current values:   X =   210.000  Y =    -9.000")));
  EXPECT_THAT(lines, Contains(Shown("Current values:   X =    30.000  Y =    12.700")));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), AskedInteger("Point (1 to 3)")), 4);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), AskedInteger("Point (1 to 2)")), 1);
  StepBarData read;
  std::string error;
  ASSERT_TRUE(ReadStepBarData(path_, read, error)) << error;
  EXPECT_EQ(read.FacePositions[2], 50.80002);
  EXPECT_EQ(read.PlanePoints[2].X, 211);
  EXPECT_EQ(read.PlanePoints[2].Y, -9.5);
  EXPECT_EQ(read.LinePoints[1].X, 31);
  EXPECT_EQ(read.LinePoints[1].Y, 12.75);
  EXPECT_EQ(read.FaceCount, 5);
}

TEST_F(EditStepBarDataTest, AFileThatCannotBeCorrectedIsLeftAsItWasAndTheOperatorToldWhy) {
  struct Case {
    const char* what;
    const char* content;  // nullptr: no file at all
    const char* message;
  };
  for (const Case c :
       {Case{"missing", nullptr, "cannot be opened (it does not exist)"},
        Case{"cut short", "MOORE\r\n 5 \r\n   25.40000\r\n", "the file ends before"},
        Case{"not a number", "MOORE\r\n 5 \r\n   25,4x\r\n", "is not a number"},
        Case{"lower-case maker",
             "moore\r\n 5 \r\n 1\r\n 2\r\n 3\r\n 4\r\n 5\r\n 3 \r\n 1\r\n 1\r\n 2\r\n 2\r\n 3\r\n"
             " 3\r\n 2 \r\n 1\r\n 1\r\n 2\r\n 1\r\n",
             "cannot be corrected: the bar maker 'moore' is neither MOORE nor WEBBER"}}) {
    SCOPED_TRACE(c.what);
    // Cleared per case so Lines holds only this case's posts.
    host->posts.clear();
    Start(true, "bad.dat");
    std::filesystem::remove(path_);
    if (c.content) testing::WriteText(path_, c.content);
    // A marker maker shows that a failed read leaves the program's bar data alone.
    program.step_bar = StepBarData{};
    program.step_bar.BarMaker = "KEPT";
    Answer({""});
    EditStepBarData(program);
    const auto lines = Lines();
    // The error is the single post after the opening, an error code "~1@" naming the file and the
    // reason.
    ASSERT_EQ(lines.size(), Opening().size() + 1);
    EXPECT_THAT(lines.back(), HasSubstr(path_));
    EXPECT_THAT(lines.back(), HasSubstr(c.message));
    EXPECT_EQ(lines.back().rfind("~1@", 0), 0u);
    EXPECT_EQ(program.step_bar.BarMaker, "KEPT");
    if (c.content) {
      EXPECT_EQ(ReadText(path_), c.content);
    } else {
      EXPECT_FALSE(std::filesystem::exists(path_));
    }
  }
}

TEST_F(EditStepBarDataTest, AFullDiskLeavesTheOldFileAndTheListingIsStillOffered) {
  Start(true, "full.dat");
  testing::WriteText(path_, kMooreFile);
  // Every write now fails; the empty second dialog answer cancels choosing another name.
  fake.file_write_error = "No space left on device";
  fake.file_dialog_answers.push_back("");  // no other name: the data stay unwritten
  // Trace: the text question, no listing, no correction, then Yes to the listing, which is posted
  // to the report.
  Answer({"", "N", "N", "Y"});
  EditStepBarData(program);
  const auto lines = Lines();
  EXPECT_THAT(lines, Not(Contains(Shown("Written to " + path_))));
  EXPECT_THAT(lines, Contains(Shown("Step bar data file " + path_ +
                                    " not written: No space left on device")));
  EXPECT_THAT(lines, Contains(Shown("Not written")));
  EXPECT_EQ(lines.back(), testing::Reported(""));  // the listing went to the report
  EXPECT_EQ(ReadText(path_), kMooreFile);
}

// A MOORE bar of 5 faces with typed points, then no listing and no
// correction: the answers after the text question.
const std::initializer_list<std::string> kTypedMooreBar = {
    "Y", "5", "25.4", "50.8", "76.2", "101.6", "127", "N", "3", "2", "1",
    "1", "2", "2",    "3",    "3",    "1",     "1",   "2", "1", "N", "N"};

TEST_F(EditStepBarDataTest, AFileInAFolderThatDoesNotExistIsRefusedWhenItIsChosen) {
  const std::string missing = TempPath("no_such_folder/bar.dat");
  Start(false, "chosen_again.dat");
  // Pushed to the front so the path in a missing folder is offered first; it is refused right
  // after the first question, and the second dialog gives path_.
  fake.file_dialog_answers.push_front(missing);
  Answer({""});
  Answer(kTypedMooreBar);
  Answer({"N"});
  EditStepBarData(program);
  const auto lines = Lines();
  ASSERT_EQ(fake.file_dialogs.size(), 2u);
  EXPECT_EQ(lines[1], Shown("No folder for " + missing));
  EXPECT_THAT(lines, Contains(Shown("Written to " + path_)));
  EXPECT_EQ(program.DataFilePath, path_);
  // Every queued answer was used: no question was asked more or less often than the trace expects.
  EXPECT_TRUE(host->prompt_answers.empty());
}

TEST_F(EditStepBarDataTest, AFailedWriteAsksForAnotherNameAndKeepsTheData) {
  const std::string folder = TempPath("a_folder.dat");
  // A folder named like a data file: writing to it fails.
  std::filesystem::create_directory(folder);
  const std::string second = TempPath("second.dat");
  struct Case {
    const char* what;
    std::string then;  // the next choice; "" cancels
  };
  for (const Case& c : {Case{"another name", second}, Case{"cancelled", ""}}) {
    SCOPED_TRACE(c.what);
    host->posts.clear();
    // Cleared per case so each case counts its own two dialogs.
    fake.file_dialogs.clear();
    Answer({"N"});
    fake.file_dialog_answers.push_back(folder);  // a folder: the write fails
    fake.file_dialog_answers.push_back(c.then);
    Answer({""});
    Answer(kTypedMooreBar);
    Answer({"N"});
    EditStepBarData(program);
    const auto lines = Lines();
    EXPECT_THAT(lines, Contains(HasSubstr("~1@Step bar data file " + folder + " not written: ")));
    EXPECT_THAT(lines, Contains(Shown("Choose another name")));
    EXPECT_EQ(fake.file_dialogs.size(), 2u);
    EXPECT_EQ(lines.back(), AskedYesNo("List?"));
    EXPECT_TRUE(host->prompt_answers.empty());
    if (c.then.empty()) {
      EXPECT_EQ(lines[lines.size() - 2], Shown("Not written"));
      // On a cancel the first choice stays as the data file path though nothing was written.
      EXPECT_EQ(program.DataFilePath, folder);
    } else {
      EXPECT_EQ(lines[lines.size() - 2], Shown("Written to " + second));
      EXPECT_EQ(program.DataFilePath, second);
      StepBarData read;
      std::string error;
      ASSERT_TRUE(ReadStepBarData(second, read, error)) << error;
      EXPECT_EQ(read.FacePositions[5], 127);
    }
  }
  // The failed write leaves the folder in place.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  std::filesystem::remove(folder);
  std::filesystem::remove(second);
}

TEST_F(EditStepBarDataTest, APlainlyMistypedCertifiedPositionIsRefusedWithTheReason) {
  Start(false, "mistyped.dat");
  // Face 5's window is 127 ± 6.35, i.e. 120.65 to 133.35: 133.36 and 120.64 fall just outside, and
  // 127.002 lies inside.
  Answer({"", "Y", "5", "25.4", "50.8", "76.2", "101.6", "1270", "12.7", "133.36",
          "120.64",   // face 5: far off, then just off
          "127.002",  // micrometres off: taken
          "N", "3", "2", "1", "1", "2", "2", "3", "3", "1", "1", "2", "1", "N",
          // Correction: face 2 typed not beyond face 1, then right.
          "Y", "N", "Y", "25.3", "50.81", "N", "N", "N", "N", "N", "N"});
  EditStepBarData(program);
  const auto lines = Lines();
  EXPECT_THAT(lines, Contains(Shown("Face 5 at 1270: not within 6.35 of 127")));
  EXPECT_THAT(lines, Contains(Shown("Face 5 at 12.7: not within 6.35 of 127")));
  EXPECT_THAT(lines, Contains(Shown("Face 5 at 133.36: not within 6.35 of 127")));
  EXPECT_THAT(lines, Contains(Shown("Face 5 at 120.64: not within 6.35 of 127")));
  // 25.3 is 25.5 away from 50.8, so it is refused, and 50.81 is taken.
  EXPECT_THAT(lines, Contains(Shown("Face 2 at 25.3: not within 6.35 of 50.8")));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), AskedReal("Face 5 position")), 5);
  EXPECT_TRUE(host->prompt_answers.empty());
  StepBarData read;
  std::string error;
  ASSERT_TRUE(ReadStepBarData(path_, read, error)) << error;
  EXPECT_EQ(read.FacePositions[5], 127.002);
  EXPECT_EQ(read.FacePositions[2], 50.81);
}

TEST_F(EditStepBarDataTest, ACorrectedPositionMustLieBeyondTheFaceBeforeIt) {
  // An old file with face 2 out of place at 80 mm: face 3 (nominal 76.2) is
  // refused before it and taken beyond it. Face 3 of a file with face 2 at
  // 90, beyond face 3's whole window, is taken in its window: no answer
  // could lie beyond face 2 there.
  for (const char* face2 : {"80", "90"}) {
    SCOPED_TRACE(face2);
    host->posts.clear();
    Start(true, "order.dat");
    testing::WriteText(path_, std::string("MOORE\n5\n25.4\n") + face2 +
                                  "\n76.2\n101.6\n127\n3\n20,5,200,-8.5,400,3\n2\n"
                                  "30,12.7\n420,12.7\n");
    // Face 3's window is 76.2 ± 6.35, up to 82.55: with face 2 at 80, 76.2 is refused and 81
    // taken; 90 lies beyond 82.55, so only the window applies.
    const bool refused = std::string(face2) == "80";
    // Trace: the text question, no listing, correct, keep faces 1 and 2, change face 3; the five
    // Nos after are faces 4 and 5, plane, line and the listing.
    Answer({"", "N", "Y", "N", "N", "Y", "76.2"});
    if (refused) Answer({"81"});
    Answer({"N", "N", "N", "N", "N"});
    EditStepBarData(program);
    const auto lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         Shown(std::string("Face 3 at 76.2: not beyond face 2 at ") + face2)),
              refused ? 1 : 0);
    EXPECT_EQ(program.step_bar.FacePositions[3], refused ? 81 : 76.2);
    EXPECT_TRUE(host->prompt_answers.empty());
  }
}

}  // namespace
}  // namespace quillon
