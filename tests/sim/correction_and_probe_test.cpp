// The simulated controller's axis correction record (what it answers and how
// its scale factors act on every reported coordinate), the probe head
// angles and the probe calibration on the reference sphere.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "sim/controller.h"
#include "sim/profile.h"
#include "sim_test_support.h"

namespace sim {
namespace {

using testing::QueueIo;
using testing::TestProfile;

class CorrectionTest : public ::testing::Test {
 protected:
  void Load(const std::string& extra = "") {
    controller = std::make_unique<Controller>(ParseProfile(TestProfile(extra), "test"), io);
  }
  // The machine coordinates reported for a point taken by hand on face 9
  // (the probe centre lies at X 100 + 228.6 - 1, Y 400, Z 100).
  std::array<double, 3> TouchFaceNine() {
    io.answers.push_back("face 9");
    controller->Execute("QU");
    const Replies& r = controller->replies();
    return {r.s(2, 0), r.s(3, 0), r.s(4, 0)};
  }
  std::string Record() {
    controller->Execute("#>RB2");
    return controller->replies().s0d;
  }

  QueueIo io;
  std::unique_ptr<Controller> controller;
};

TEST_F(CorrectionTest, TheRecordsThreeFactorsScaleEveryReportedCoordinate) {
  Load("[axis x]\nscale_um_per_m = 10\n");
  const double x = 100 + 228.6 - 1, y = 400, z = 100;
  auto p = TouchFaceNine();
  EXPECT_NEAR(p[0], x * (1 + 10e-6), 1e-9);  // no record: no correction
  EXPECT_NEAR(p[1], y, 1e-9);

  controller->Execute("#>SB2, .99999, 1.00002, 2");
  EXPECT_EQ(controller->correction_factors(), (std::array<double, 3>{0.99999, 1.00002, 2}));
  p = TouchFaceNine();
  EXPECT_NEAR(p[0], 0.99999 * x * (1 + 10e-6), 1e-9);
  EXPECT_NEAR(p[1], 1.00002 * y, 1e-9);
  EXPECT_NEAR(p[2], 2 * z, 1e-9);
  EXPECT_EQ(Record(), "> .99999, 1.00002, 2");

  // The fourth and fifth values are kept and answered, and act on nothing.
  controller->Execute("#>SB2, 1, 1, 1, 3, 4");
  p = TouchFaceNine();
  EXPECT_NEAR(p[0], x * (1 + 10e-6), 1e-9);
  EXPECT_NEAR(p[1], y, 1e-9);
  EXPECT_EQ(Record(), "> 1, 1, 1, 3, 4");
}

TEST_F(CorrectionTest, AProfileRecordActsFromTheStartAndAMalformedOneCorrectsNothing) {
  struct Case {
    const char* record;  // the profile's ">RB2" line; nullptr: none
    const char* reply;
    std::array<double, 3> factors;
  };
  const Case cases[] = {
      {nullptr, "", {1, 1, 1}},
      {"> 1.00001, 1, 1", "> 1.00001, 1, 1", {1.00001, 1, 1}},
      {">", ">", {1, 1, 1}},                                // empty
      {"", "", {1, 1, 1}},                                  // empty
      {"> 1.00001", "> 1.00001", {1.00001, 1, 1}},          // short
      {"> abc, 1.5 mm, 2", "> abc, 1.5 mm, 2", {1, 1, 2}},  // malformed fields
      {"1.00001, 2, 3", "1.00001, 2, 3", {1.00001, 2, 3}},  // no ">"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record ? c.record : "(none)");
    Load(c.record ? std::string("[controller]\n>RB2 = ") + c.record + "\n" : "");
    EXPECT_EQ(Record(), c.reply);
    EXPECT_EQ(controller->correction_factors(), c.factors);
  }
}

TEST_F(CorrectionTest, HeadAnglesAreKeptAndCalibrationsNeedTheSpheresDiameter) {
  Load("[sphere]\ndiameter = 19.05\n");
  EXPECT_EQ(controller->head_angles(), std::nullopt);
  controller->Execute("M9 A90,B-45");
  controller->Execute("M9 A7.5,B-0.25");
  EXPECT_EQ(controller->head_angles(), (std::array<double, 2>{7.5, -0.25}));
  // An angle written with a comma is no angle.
  EXPECT_THROW(controller->Execute("M9 A7,5,B-45"), CommandError);
  EXPECT_EQ(controller->head_angles(), (std::array<double, 2>{7.5, -0.25}));

  for (const char* line : {"CF FXOF,19.05", "CF FX,19.05", "CF SPOF19.05", "SF SP19.05"})
    controller->Execute(line);
  EXPECT_EQ(controller->calibrations(), 4);
  for (const char* line : {"CF FX,1905", "CF FXOF,19.5", "SF SP25", "CF SPOF0", "CF FX,-19.05"})
    EXPECT_THROW(controller->Execute(line), CommandError) << line;
  EXPECT_EQ(controller->calibrations(), 4);

  Load("[sphere]\ndiameter = 25\n");
  EXPECT_THROW(controller->Execute("CF FX,19.05"), CommandError);
  controller->Execute("CF FX,25");
  EXPECT_EQ(controller->calibrations(), 1);
}

}  // namespace
}  // namespace sim
