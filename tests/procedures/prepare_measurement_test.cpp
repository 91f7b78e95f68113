// The opening of the axis measurement: the file, the entries and their
// checks, the temperature dialogue, and the derived constants.
#include "procedures/axis_measurement/prepare_measurement.h"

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
using quillon::testing::Shown;
using quillon::testing::TempPath;
using quillon::testing::WriteFile;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// The expected increment is the largest k with 10 × k × pitch <= length, and at least 1. MOORE
// 1016 = 10 × 4 × 25.4 gives 4, while 1015 falls to 3. WEBBER 1000 = 10 × 4 × 25 gives 4. A length
// of 10 gives 1.
TEST(StepIncrementTest, TheLargestIncrementThatStillGivesTenIntervals) {
  struct Case {
    const char* maker;
    int length, increment;
  };
  for (const Case c :
       {Case{"MOORE", 1016, 4}, Case{"MOORE", 1015, 3}, Case{"MOORE", 762, 3},
        Case{"MOORE", 761, 2}, Case{"MOORE", 508, 2}, Case{"MOORE", 507, 1}, Case{"MOORE", 10, 1},
        Case{"WEBBER", 1000, 4}, Case{"WEBBER", 999, 3}, Case{"WEBBER", 750, 3},
        Case{"WEBBER", 749, 2}, Case{"WEBBER", 500, 2}, Case{"WEBBER", 499, 1}}) {
    EXPECT_EQ(StepIncrementFor(c.maker, c.length), c.increment) << c.maker << " " << c.length;
  }
}

// A face is kept while its position is below the length minus 25.4, whatever the maker. For 300 mm
// the limit is 274.6: face 10 at 254 stays and face 11 at 279.4 goes. The count never falls below
// 3.
TEST(UsableFacesTest, FacesBeyondTheTravelAreLeftOutButNeverBelowThree) {
  StepBarData bar = EvenBar("MOORE", 20);     // faces at 0 .. 508 mm
  EXPECT_EQ(UsableFaceCount(bar, 1000), 20);  // a bar shorter than the axis keeps all
  EXPECT_EQ(UsableFaceCount(bar, 534), 20);   // 508 < 534 - 25.4 = 508.6
  EXPECT_EQ(UsableFaceCount(bar, 533), 19);   // 508 is at or beyond 507.6
  EXPECT_EQ(UsableFaceCount(bar, 300), 10);   // 254 < 274.6 <= 279.4
  EXPECT_EQ(UsableFaceCount(bar, 10), 3);
  // The entry after the last face is never read, whatever it holds.
  bar.FaceCount = 5;
  bar.FacePositions[6] = 1e6;
  EXPECT_EQ(UsableFaceCount(bar, 1000), 5);
  bar.FacePositions[6] = 0;
  EXPECT_EQ(UsableFaceCount(bar, 100), 3);
  bar.FaceCount = 2;  // a count of 3 or less keeps its value
  EXPECT_EQ(UsableFaceCount(bar, 10), 2);
  // A full table of 50 faces.
  bar = EvenBar("WEBBER", 50);
  EXPECT_EQ(UsableFaceCount(bar, 2000), 50);
  EXPECT_EQ(UsableFaceCount(bar, 1000), 38);  // 950 < 974.6 <= 975
}

// After "Temperature?", the second answer decides between the sensors and a typed value. Each
// further answer answers one "Temperature in C?", hence the count of answers minus 2.
TEST_F(MeasurementTest, TheTemperatureDialogue) {
  struct Case {
    std::vector<std::string> answers;
    std::string command;  // "" when none is sent
    int explained = 0;    // answers that were not numbers
  };
  // A blank or all-space answer means 20. Values 10 to 50 are accepted. 9 and 51 are asked again
  // without the "Not a number" line, while "warm" gets it.
  const Case cases[] = {
      {{"N"}, ""},
      {{"n"}, ""},  // only an exact "Y" wants a temperature
      {{"Y", "Y"}, "IT 11.7"},
      {{"Y", "y"}, "IT 11.7"},  // anything but an exact "N" reads the sensors
      {{"Y", "N", ""}, "IT 11.7,20"},
      {{"Y", "N", "   "}, "IT 11.7,20"},
      {{
           "Y",
           "N",
           "9",
           "51",
           "warm",
           "",
       },
       "IT 11.7,20",
       1},
      {{"Y", "N", "22.5"}, "IT 11.7,22.5"},
      {{"Y", "N", "10"}, "IT 11.7,10"},
      {{"Y", "N", "50"}, "IT 11.7,50"},
      // An answer that is not wholly a number is explained and asked again,
      // never read as far as it goes.
      {{"Y", "N", "20,3", "20.3"}, "IT 11.7,20.3", 1},
      {{"Y", "N", "21 C", "1e1"}, "IT 11.7,10", 1},
  };
  for (const Case& c : cases) {
    host->posts.clear();
    // Setting a stale value shows that every case overwrites the command, emptying it when no
    // temperature is wanted.
    program.TemperatureCommand = "stale";
    host->prompt_answers.assign(c.answers.begin(), c.answers.end());
    AskTemperature(program);
    EXPECT_EQ(program.TemperatureCommand, c.command);
    EXPECT_TRUE(host->prompt_answers.empty());
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty());
    if (c.command.empty()) {
      // With no temperature wanted, nothing follows the question itself.
      EXPECT_EQ(lines.back(), "~5@Temperature?@");
    } else {
      EXPECT_EQ(lines.back(), c.command);
      EXPECT_EQ(Count("~2@Temperature in C?@"), static_cast<int>(c.answers.size()) - 2);
    }
    EXPECT_EQ(Count("~1@Not a number@"), c.explained) << c.answers.back();
  }
}

TEST_F(MeasurementTest, EveryEntryIsAskedAgainUntilItIsValid) {
  const std::string path = BarFile(EvenBar("MOORE", 20));
  // The serial loses its trailing spaces, and the customer loses its trailing spaces but keeps its
  // leading ones. For the axis, "", "W", "XY" and " X" are refused before "y" (5 asks). For the
  // length, 9, -5 and 0 are refused (4 asks). For the runs, 0, 4 and -1 are refused (4 asks).
  Choose(path, {"SN 12   ", "  ACME  ", "N",  // header, temperature
                "", "W", "XY", " X", "y",     // axis: "y" is Y
                "9", "-5", "0", "400",        // axis length
                "0", "4", "-1", "2"});        // runs
  AxisMeasurement m;
  ASSERT_TRUE(PrepareMeasurement(program, m));
  EXPECT_TRUE(host->prompt_answers.empty());
  EXPECT_EQ(m.HeaderEntryA, "SN 12");
  EXPECT_EQ(m.HeaderEntryB, "  ACME");
  EXPECT_EQ(m.MeasureAxis, "Y");
  EXPECT_EQ(m.AxisLength, 400);
  // 400 mm is under 508, so the increment stays 1.
  EXPECT_EQ(m.StepIncrement, 1);
  EXPECT_EQ(m.RunCount, 2);
  EXPECT_EQ(program.DataFilePath, path);
  EXPECT_EQ(Count("~2@Axis?@"), 5);
  EXPECT_EQ(Count("~3@Length?@"), 4);
  EXPECT_EQ(Count("~3@Runs?@"), 4);
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              ElementsAre(Shown(""), Shown("Bar file: " + path), Shown("")));
  ASSERT_EQ(fake.file_dialogs.size(), 1u);
  EXPECT_EQ(fake.file_dialogs[0].title, "Select bar file");
  EXPECT_EQ(fake.file_dialogs[0].initial_dir, fake.app_folder);
}

TEST_F(MeasurementTest, ACancelledFileSelectionEndsTheChoiceSilently) {
  // An empty dialog answer posts nothing at all, not even the bar file line.
  Choose("", {});
  Measure();
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(program.linearity.Complete);
}

TEST_F(MeasurementTest, AFileThatCannotBeMeasuredIsNamedInOneLineAndNothingIsAsked) {
  const std::string missing = TempPath("missing.dat");
  const std::string lower = TempPath("lower.dat");
  {
    StepBarData bar = EvenBar("MOORE", 10);
    bar.BarMaker = "moore";  // read whole, then refused: the maker is unknown
    WriteFile(lower, [&] {
      std::string text, error;
      StepBarDataText(bar, text, error);
      return text;
    }());
  }
  const std::string broken = TempPath("broken.dat");
  WriteFile(broken, "MOORE\r\n 60 \r\n");
  const std::string few = TempPath("few.dat");
  {
    StepBarData bar = EvenBar("WEBBER", 10);
    bar.PlanePointCount = 2;
    WriteFile(few, [&] {
      std::string text, error;
      StepBarDataText(bar, text, error);
      return text;
    }());
  }
  struct Case {
    std::string path, says;
  };
  for (const Case& c : {Case{missing, "cannot be opened"},
                        Case{lower, "the bar maker 'moore' is neither MOORE nor WEBBER"},
                        Case{broken, "line 2"}, Case{few, "at least 3 plane points"}}) {
    host->posts.clear();
    // Presetting 5 faces separates the cases. A file that cannot be read leaves 5, while the
    // lower-case maker and the missing plane point are refused after a full read that set 10.
    program.step_bar = EvenBar("WEBBER", 5);
    Choose(c.path, {});
    Measure();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u) << c.path;
    EXPECT_EQ(lines[1], Shown("Bar file: " + c.path));
    // Every refusal is one line that starts with the file's path and then gives the reason.
    EXPECT_EQ(lines[3].rfind("~1@Step bar data file " + c.path + ":", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find(c.says), std::string::npos) << lines[3];
    EXPECT_FALSE(program.linearity.Complete);
    // A refused read leaves the record as it was; a file refused for its
    // content was read whole.
    EXPECT_EQ(program.step_bar.FaceCount, c.path == lower || c.path == few ? 10 : 5);
  }
}

// Only the metric answer is asked here: an exact "Y" means metric, so the lowercase "y" case gives
// inches. The sign depends on the maker, the axis and whether the machine is horizontal, and it
// multiplies every face position.
TEST_F(MeasurementTest, UnitsAndDirectionFollowTheAnswersAndTheMachine) {
  struct Case {
    const char* maker;
    const char* axis;
    bool horizontal;
    const char* metric;
    double sign;
  };
  const Case cases[] = {
      {"MOORE", "X", false, "Y", 1},  {"MOORE", "Z", false, "Y", -1},
      {"WEBBER", "Z", false, "y", 1}, {"MOORE", "Y", true, "N", -1},
      {"WEBBER", "Y", true, "Y", 1},  {"MOORE", "X", true, "Y", -1},
      {"WEBBER", "X", true, "Y", -1}, {"MOORE", "Z", true, "Y", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.maker) + " " + c.axis + (c.horizontal ? " horizontal" : ""));
    Machine(!c.horizontal, true);
    program.step_bar = EvenBar(c.maker, 20);
    host->prompt_answers = {c.metric};
    AxisMeasurement m;
    m.MeasureAxis = c.axis;
    m.AxisLength = 300;
    DeriveMeasurementConstants(program, m);
    // X, Y and Z map to rows 2, 3 and 4.
    EXPECT_EQ(m.AxisRow, 2 + (c.axis[0] - 'X'));
    EXPECT_EQ(m.DirectionSign, c.sign);
    const int faces = program.step_bar.FaceCount;
    // At 300 mm the limit is 274.6, which both pitches pass at face 10 (254 or 250), so both keep
    // 10 faces.
    EXPECT_EQ(faces, c.maker[0] == 'M' ? 10 : 10);  // 250/254 < 274.6
    EXPECT_DOUBLE_EQ(program.step_bar.FacePositions[faces],
                     c.sign * faces * program.step_bar.StepPitch);
    EXPECT_EQ(program.step_bar.FacePositions[0], 0);
    const bool metric = std::string(c.metric) == "Y";
    EXPECT_EQ(m.MetricUnits, metric);
    // The inch factors are 1/25.4 for positions and 1000/25.4 for deviations, in uin.
    EXPECT_EQ(m.UnitFactor, metric ? 1 : 0.03937007874015748);
    EXPECT_EQ(m.PositionFormat, metric ? "#####0.0000" : "####0.00000");
    EXPECT_EQ(m.DeviationFactor, metric ? 1000 : 39370.078740157485);
    EXPECT_EQ(m.DeviationFormat, metric ? "########0.0" : "##########0");
  }
}

}  // namespace
}  // namespace quillon::axis_measurement
