// Menu choice 2 against a recording host: head rotations and the probe
// calibration for every controller family, option and machine kind.
#include "procedures/probe_setup/set_up_probe_head.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../main/program_fixture.h"

namespace quillon {
namespace {

using ::testing::ElementsAre;
using testing::Shown;

// The wait text is posted as written, without going through the text library.
constexpr char kRotateWait[] = "OW @Position probe to allow probe head to rotate. Press RECORD.@";

class SetUpProbeHeadTest : public testing::ProgramTest {
 protected:
  SetUpProbeHeadTest() {
    auto texts = testing::EnglishTexts();
    // The extra texts are merged into a copy of the English texts before that copy is registered
    // as the library.
    texts.insert({{164142, "Rotate?"},
                  {164143, "A angle"},
                  {164144, "B angle"},
                  {164040, "Calibrate?"},
                  {164041, "Touch the sphere (QVX)"},
                  {164042, "Touch the sphere"},
                  {164043, "Again?"}});
    fake.AddLibrary(fake.app_folder + "/ENU164000.DLL", texts);
    Attach();
  }

  std::vector<std::string> Run(std::deque<std::string> answers) {
    host->prompt_answers = std::move(answers);
    SetUpProbeHead(program);
    // An empty queue shows every queued answer was asked for.
    EXPECT_TRUE(host->prompt_answers.empty());
    return Lines();
  }
  void Machine(bool dcc, bool qvx, bool b68) {
    program.machine.bDccMachine = dcc;
    program.machine.bManualMachine = !dcc;
    program.machine.bQvxController = qvx;
    program.machine.bOptionB68 = b68;
  }
};

TEST_F(SetUpProbeHeadTest, NoAndNoSendsNoCommand) {
  Machine(true, true, true);
  // Two "N" answers give only the two questions and no command.
  EXPECT_THAT(Run({"N", "N"}), ElementsAre("~5@Rotate?@", "~5@Calibrate?@"));
}

TEST_F(SetUpProbeHeadTest, EachRotationSendsTheWaitAndTheAnglesWithAPeriod) {
  Machine(true, true, false);
  // Commands keep a period even when the platform separator is a comma.
  fake.decimal_separator = ',';  // never in a command
  // Each "Y" to "Rotate?" asks both angles, then posts the wait and an "M9" line. The lowercase
  // "y" ends the rotations like "N", and "N" declines the calibration.
  EXPECT_THAT(Run({"Y", "90", "-45", "Y", "7.5", "-0.25", "y", "N"}),
              ElementsAre("~5@Rotate?@", "~4@A angle@", "~4@B angle@", kRotateWait, "M9 A90,B-45",
                          "~5@Rotate?@", "~4@A angle@", "~4@B angle@", kRotateWait,
                          "M9 A7.5,B-0.25", "~5@Rotate?@", "~5@Calibrate?@"));
}

TEST_F(SetUpProbeHeadTest, AnglesAreWrittenPlainWithALeadingZero) {
  // -0.0 prints as "0", and 0.1 + 0.2 prints as "0.3" rather than its full binary value. Very
  // small values use an upper-case exponent, as in "1E-10".
  const std::pair<double, const char*> cases[] = {
      {90, "90"},     {-45, "-45"},   {0, "0"},         {-0.0, "0"},          {7.5, "7.5"},
      {0.5, "0.5"},   {-0.5, "-0.5"}, {-0.25, "-0.25"}, {0.1 + 0.2, "0.3"},   {105, "105"},
      {-180, "-180"}, {22.5, "22.5"}, {1e-10, "1E-10"}, {123.456, "123.456"},
  };
  for (const auto& [angle, text] : cases) EXPECT_EQ(AngleText(angle), text) << angle;
}

TEST_F(SetUpProbeHeadTest, TheCalibrationFollowsTheControllerAndTheMachineKind) {
  struct Case {
    bool dcc, qvx, b68;
    std::vector<std::string> lines;  // after "Calibrate?", before "Again?"
  };
  // A QVX controller sends "CF FX" and other controllers "CF SP". B68 adds "OF", except that a
  // non-QVX controller without B68 sends "SF SP". A motor-driven machine then posts "MN", "AH",
  // "MN", and a manual one shows a touch prompt followed by "CH".
  const Case cases[] = {
      {true, true, true, {"CF FXOF,19.05", "MN", "AH", "MN"}},
      {true, true, false, {"CF FX,19.05", "MN", "AH", "MN"}},
      {true, false, true, {"CF SPOF19.05", "MN", "AH", "MN"}},
      {true, false, false, {"SF SP19.05", "MN", "AH", "MN"}},
      {false, true, true, {"CF FXOF,19.05", Shown("Touch the sphere (QVX)"), "CH"}},
      {false, true, false, {"CF FX,19.05", Shown("Touch the sphere (QVX)"), "CH"}},
      {false, false, true, {"CF SPOF19.05", Shown("Touch the sphere"), "CH"}},
      {false, false, false, {"SF SP19.05", Shown("Touch the sphere"), "CH"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dcc " << c.dcc << ", QVX " << c.qvx << ", B68 " << c.b68);
    host->posts.clear();
    Machine(c.dcc, c.qvx, c.b68);
    // Two calibrations: "Y" to the question after the first.
    std::vector<std::string> expected = {"~5@Rotate?@", "~5@Calibrate?@"};
    for (int i = 0; i < 2; ++i) {
      expected.insert(expected.end(), c.lines.begin(), c.lines.end());
      expected.push_back("~5@Again?@");
    }
    // The answers are: "N" to rotating, "Y" to calibrating, "Y" to "Again?" and "N" to the second
    // "Again?".
    EXPECT_EQ(Run({"N", "Y", "Y", "N"}), expected);
  }
}

TEST_F(SetUpProbeHeadTest, DriveCommandsTravelInOneBatch) {
  Machine(true, false, false);
  Run({"N", "Y", "N"});
  ASSERT_GE(host->posts.size(), 4u);
  // Posts 0 to 2 are "Rotate?", "Calibrate?" and "SF SP19.05". Post 3 carries all three drive
  // commands as a single post.
  EXPECT_EQ(host->posts[3].lines, (std::vector<std::string>{"MN", "AH", "MN"}));
}

}  // namespace
}  // namespace quillon
