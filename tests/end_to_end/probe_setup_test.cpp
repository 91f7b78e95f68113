// Menu choice 2 through the menu on the simulated machines: the head
// rotations with the angles the machine ends at, and the probe calibration
// for each controller family, option and machine kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/host_link.h"
#include "session_runner.h"
#include "sim/sim_host.h"

namespace {

using e2e::Outcome;
using e2e::RunQuillon;

// Each prompt is compared whole against the posted lines, prefix and "@" delimiters included, so
// any change to its wording must be made here too.
const std::string kRotate = "~5@Turn the probe head to new angles? (Y/N)@";
const std::string kAngleA = "~4@Probe head angle A in degrees@";
const std::string kAngleB = "~4@Probe head angle B in degrees@";
const std::string kRotateWait = "OW @Position probe to allow probe head to rotate. Press RECORD.@";
const std::string kCalibrate = "~5@Calibrate the probe on the reference sphere? (Y/N)@";
const std::string kAgain = "~5@Calibrate the probe again? (Y/N)@";
// The two touch prompts differ by case: kTouchQvx is expected in the manual QVX case, kTouch in
// the manual case with another controller and the option.
const std::string kTouchQvx =
    "~1@Touch the reference sphere at the points the controller asks for.@";
const std::string kTouch = "~1@Touch the reference sphere with the probe, then press DONE.@";

// The lines of the first menu choice 2: from its first question up to the
// menu that follows it ("ME" first).
std::vector<std::string> ChoiceTwo(const Outcome& o) {
  // Starts at the first rotation question and stops at the menu's first item; an empty vector
  // comes back when either is missing.
  const auto first = std::find(o.lines.begin(), o.lines.end(), kRotate);
  const auto menu =
      std::find(first, o.lines.end(), "~1@1 - Measure the linearity of an axis with a step bar@");
  // Ends at menu - 2, so the two lines posted just before the menu's first item are left out of
  // the slice.
  return first == o.lines.end() || menu == o.lines.end()
             ? std::vector<std::string>{}
             : std::vector<std::string>(first, menu - 2);
}

// Script trace: 2 picks the choice, Y rotates, "abc" is refused on screen only, 90 and -45 send
// M9, Y rotates again with 0.5 and -0.5, N stops rotating, Y calibrates, N declines another
// calibration, 5 leaves the menu.
TEST(ProbeSetupEndToEnd, TwoRotationsAndACalibrationOnAMotorDrivenQvxMachine) {
  // "abc" is no angle: the host asks again. 0.5 goes out as 0.5, never .5.
  const Outcome o = RunQuillon(
      "demo", "2\nY\nabc\n90\n-45\nY\n0.5\n-0.5\nN\nY\nN\n5\n", false, [](sim::SimHost& host) {
        // The callback reads the simulated controller after the run, so the angles are those of
        // the last M9 sent.
        EXPECT_EQ(host.controller()->head_angles(), (std::array<double, 2>{0.5, -0.5}));
        EXPECT_EQ(host.controller()->calibrations(), 1);
      });
  EXPECT_EQ(o.status, host::kExitOk) << o.errors;
  EXPECT_EQ(o.command_errors, 0);
  // The refused "abc" adds no posted line, so the first angle pair still follows kAngleA and
  // kAngleB directly.
  EXPECT_EQ(ChoiceTwo(o), (std::vector<std::string>{
                              kRotate, kAngleA, kAngleB, kRotateWait, "M9 A90,B-45", kRotate,
                              kAngleA, kAngleB, kRotateWait, "M9 A0.5,B-0.5", kRotate, kCalibrate,
                              "CF FXOF,19.05", "MN", "AH", "MN", kAgain}));
  EXPECT_NE(o.screen.find("Please enter a number."), std::string::npos);
}

// Every case answers N to rotation and Y to calibration; its `identification` answers come first
// and are empty for the QVX profile.
TEST(ProbeSetupEndToEnd, TheCalibrationFollowsTheControllerTheOptionAndTheDrive) {
  struct Case {
    const char* what;
    std::string key;
    const char* answers;  // after the identification's own questions
    const char* identification;
    std::vector<std::string> calibration;  // after kCalibrate, up to kAgain
    int calibrations;
  };
  const Case cases[] = {
      {"manual QVX without the option",
       "manual",
       "touch sphere\nY\ntouch sphere\nN\n",
       "",
       {"CF FX,19.05", kTouchQvx, "CH", kAgain, "CF FX,19.05", kTouchQvx, "CH"},
       2},
      {"motor-driven, another controller, no option",
       "other",
       "N\n",
       "M-900\nY\n",
       {"SF SP19.05", "MN", "AH", "MN"},
       1},
      {"manual, another controller, with the option",
       e2e::ProfileFile("manual_mcx_b68", "manual",
                        "[controller]\n>RB7 = >B7 MCX 3.10\n%B68,2 = %1\n"),
       "touch sphere\nN\n",
       "A-0805\nY\n",
       {"CF SPOF19.05", kTouch, "CH"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at -1 so that a callback which never runs fails the count check.
    int calibrations = -1;
    const Outcome o =
        RunQuillon(c.key, std::string(c.identification) + "2\nN\nY\n" + c.answers + "5\n", false,
                   [&](sim::SimHost& host) {
                     calibrations = host.controller()->calibrations();
                     // No rotation was asked for, so the controller has no head angles.
                     EXPECT_EQ(host.controller()->head_angles(), std::nullopt);
                   });
    EXPECT_EQ(o.status, host::kExitOk) << o.errors;
    EXPECT_EQ(o.command_errors, 0);
    // The slice is the two questions, the case's own calibration lines, then kAgain.
    std::vector<std::string> expected = {kRotate, kCalibrate};
    expected.insert(expected.end(), c.calibration.begin(), c.calibration.end());
    expected.push_back(kAgain);
    EXPECT_EQ(ChoiceTwo(o), expected);
    EXPECT_EQ(calibrations, c.calibrations);
  }
}

// With A at 200 the M9 is refused, command_errors becomes 1, the angles stay unset, and the next N
// and N skip rotation and calibration, so the slice ends at kCalibrate with no kAgain.
TEST(ProbeSetupEndToEnd, TheControllerJudgesTheAnglesAndTheRunGoesOn) {
  // The angles are sent as typed; the controller refuses an A angle of 200.
  const Outcome o = RunQuillon("demo", "2\nY\n200\n0\nN\nN\n5\n", false, [](sim::SimHost& host) {
    EXPECT_EQ(host.controller()->head_angles(), std::nullopt);
  });
  EXPECT_EQ(o.status, host::kExitOk) << o.errors;
  EXPECT_EQ(o.command_errors, 1);
  EXPECT_EQ(ChoiceTwo(o), (std::vector<std::string>{kRotate, kAngleA, kAngleB, kRotateWait,
                                                    "M9 A200,B0", kRotate, kCalibrate}));
}

}  // namespace
