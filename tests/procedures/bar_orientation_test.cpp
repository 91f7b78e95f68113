// The bar orientation table: every case has exactly one row in each table,
// and every orientation obeys the rules that tie its texts, signs, offsets
// and touch directions to the direction of the bar.
#include "procedures/axis_measurement/bar_orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measurement_fixture.h"
#include "procedures/axis_measurement/prepare_measurement.h"

namespace quillon::axis_measurement {
namespace {

std::vector<OrientationCase> EveryCase() {
  std::vector<OrientationCase> cases;
  for (char axis : {'X', 'Y', 'Z'})
    for (bool horizontal : {false, true})
      for (bool moore : {true, false})
        for (bool prs : {false, true}) cases.push_back({axis, horizontal, moore, prs});
  return cases;
}

std::string Name(const OrientationCase& c) {
  return std::string(1, c.axis) + (c.horizontal ? " horizontal " : " vertical ") +
         (c.moore ? "MOORE" : "WEBBER") + (c.model_prs ? " PRS" : "");
}

// +1 when a touch "TC <axis>I<distance>" travels in the positive direction.
double TouchSign(const std::string& touch) {
  return touch.find("I-") == std::string::npos ? 1 : -1;
}

template <typename Row>
int RowsFor(std::span<const Row> table, const OrientationCase& c) {
  int n = 0;
  for (const Row& r : table) {
    const std::string maker = r.maker;
    n += r.axis == c.axis && r.horizontal == c.horizontal &&
         (maker.empty() || maker == (c.moore ? "MOORE" : "WEBBER")) &&
         (r.model_prs < 0 || (r.model_prs == 1) == c.model_prs);
  }
  return n;
}

TEST(BarOrientationTest, EveryCaseHasOneRowInEachTable) {
  for (const auto& c : EveryCase()) {
    EXPECT_EQ(RowsFor(GeometryTable(), c), 1) << Name(c);
    EXPECT_EQ(RowsFor(TouchTable(), c), 1) << Name(c);
  }
  EXPECT_EQ(GeometryTable().size(), 9u);
  EXPECT_EQ(TouchTable().size(), 13u);
}

TEST(BarOrientationTest, EveryRowObeysTheRulesOfTheBarDirection) {
  for (const auto& c : EveryCase()) {
    SCOPED_TRACE(Name(c));
    const BarOrientation o = OrientationFor(c);
    const std::string axis(1, c.axis);
    const double sign = DirectionSignFor(c.moore ? "MOORE" : "WEBBER", axis, c.horizontal);
    // The touch set's own sign column agrees with the set-up's rule.
    for (const TouchRow& r : TouchTable())
      if (RowsFor(std::span<const TouchRow>(&r, 1), c)) {
        EXPECT_EQ(r.direction_sign, sign);
      }

    const double face = TouchSign(o.FaceTouchCommand);
    EXPECT_EQ(o.FaceTouchCommand.substr(0, 4), "TC " + axis);
    EXPECT_EQ(o.FaceApproachOffset, -7.5 * face);
    EXPECT_EQ(o.LineApproachOffset, -7.5 * TouchSign(o.LineTouchCommand));
    EXPECT_EQ(o.DatumCommand, "M" + axis + (face > 0 ? " PR" : " NPR"));
    EXPECT_EQ(o.DirectionText,
              sign > 0 ? "-" + axis + " -> +" + axis : "+" + axis + " -> -" + axis);
    EXPECT_EQ(o.ContinueDirectionText, (sign > 0 ? "+" : "-") + axis);
    EXPECT_EQ(o.StepApproachDistance, 25.4 * sign);
    EXPECT_EQ(o.PointSignX, sign);
    EXPECT_EQ(o.OffsetCommand, "M" + axis + (sign > 0 ? " -" : " "));
    // A MOORE bar's faces are touched the way the positions increase, a
    // WEBBER bar's against it.
    EXPECT_EQ(face, c.moore ? sign : -sign);
    // The approach moves name the measured axis, then two others.
    EXPECT_NE(o.SecondAxis, axis);
    EXPECT_NE(o.ThirdAxis, axis);
    EXPECT_NE(o.SecondAxis, o.ThirdAxis);
    EXPECT_NE(o.WorkPlane.find(o.SecondAxis), std::string::npos);
  }
}

TEST(BarOrientationTest, VerticalZWithAWebberBarFollowsTheModel) {
  const BarOrientation prs = OrientationFor({'Z', false, false, true});
  const BarOrientation other = OrientationFor({'Z', false, false, false});
  EXPECT_EQ(prs.FacingText, "+Y");
  EXPECT_EQ(prs.WorkPlane, "ZX");
  EXPECT_EQ(prs.LevelCommand, "LV +Y");
  EXPECT_EQ(prs.LineTouchCommand, "TC XI15");
  EXPECT_EQ(other.FacingText, "-X");
  EXPECT_EQ(other.WorkPlane, "YZ");
  EXPECT_EQ(other.OrientCommand, "MO -90");
  EXPECT_EQ(other.LineTouchCommand, "TC YI15");
  EXPECT_TRUE(prs.SkipRealignment);
  // A MOORE bar ignores the model.
  EXPECT_EQ(OrientationFor({'Z', false, true, true}).OrientCommand, "MO 90");
}

using quillon::testing::EvenBar;
using quillon::testing::MeasurementTest;

TEST_F(MeasurementTest, TouchPointsTurnIntoMachineDirectionsBeforeTheWorkPlane) {
  program.step_bar = EvenBar("MOORE", 10);
  program.step_bar.LinePointCount = 0;
  program.TemperatureCommand = "IT 11.7,22.5";
  const BarOrientation o = OrientationFor({'X', true, true, false});  // -1, +1
  const TouchPointTables t = PrepareTouchPoints(program, o);
  EXPECT_DOUBLE_EQ(t.PlaneTouchPoints[1].X, -12.7);
  EXPECT_DOUBLE_EQ(t.PlaneTouchPoints[1].Y, 6.35);
  EXPECT_DOUBLE_EQ(t.PlaneTouchPoints[2].Y, -6);
  EXPECT_DOUBLE_EQ(t.LineTouchPoints[1].X, 0);  // no line points: left empty
  EXPECT_EQ(Lines(), (std::vector<std::string>{"IT 11.7,22.5", "NO", "ZX"}));

  program.TemperatureCommand.clear();
  const std::size_t before = Lines().size();
  PrepareTouchPoints(program, OrientationFor({'Y', false, true, false}));
  EXPECT_EQ(LinesFrom(before), (std::vector<std::string>{"NO", "XY"}));
}

}  // namespace
}  // namespace quillon::axis_measurement
