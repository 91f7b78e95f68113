/*
 * Maps how the step bar lies on the machine to the commands, axis letters and signs that the
 * alignment and face measurement use. OrientationFor looks the case up in two tables, geometry and
 * touch. From each it takes the first row that matches, and it merges both rows into one
 * BarOrientation. ChooseBarOrientation builds the case from the measurement and the machine, then
 * tells the operator how to set the bar up. PrepareTouchPoints runs after that: it turns the bar's
 * plane and line points into machine directions and selects the work plane.
 */
#include "procedures/axis_measurement/bar_orientation.h"

#include <stdexcept>
#include <string>

#include "procedures/axis_measurement/axis_measurement.h"
#include "procedures/axis_measurement/measurement_texts.h"
#include "program/program.h"

namespace quillon::axis_measurement {

namespace {

// clang-format off
constexpr GeometryRow kGeometry[] = {
  // axis horiz maker     PRS  direction   facing second third plane level    hint     orient    offset  retract    plane touch  continue  signX signY step
  {'X', false, "",        -1, "-X -> +X", "+Z", "Y", "Z", "XY", "LV Z",  "-X,+Y", "MO 0",   "MX -", "AM Z20",  "TC ZI-25", "+X",  1,  1,  25.4},
  {'Y', false, "",        -1, "-Y -> +Y", "+Z", "X", "Z", "XY", "LV Z",  "-X,-Y", "MO -90", "MY -", "AM Z20",  "TC ZI-25", "+Y",  1, -1,  25.4},
  {'Z', false, "MOORE",   -1, "+Z -> -Z", "-X", "Y", "X", "YZ", "LV X",  "+Y,-Z", "MO 90",  "MZ ",  "AM X-20", "TC XI25",  "-Z", -1, -1, -25.4},
  {'Z', false, "WEBBER",   1, "-Z -> +Z", "+Y", "X", "Y", "ZX", "LV +Y", "+X,-Z", "MO 0",   "MZ -", "AM Y20",  "TC YI-25", "+Z",  1,  1,  25.4},
  {'Z', false, "WEBBER",   0, "-Z -> +Z", "-X", "Y", "X", "YZ", "LV X",  "+Y,-Z", "MO -90", "MZ -", "AM X-20", "TC XI25",  "+Z",  1,  1,  25.4},
  {'X', true,  "",        -1, "+X -> -X", "+Y", "Z", "Y", "ZX", "LV Y",  "+Z,+X", "MO 90",  "MX ",  "AM Y20",  "TC YI-25", "-X", -1,  1, -25.4},
  {'Y', true,  "MOORE",   -1, "+Y -> -Y", "+Z", "X", "Z", "XY", "LV Z",  "-X,-Y", "MO 90",  "MY ",  "AM Z20",  "TC ZI-25", "-Y", -1,  1, -25.4},
  {'Y', true,  "WEBBER",  -1, "-Y -> +Y", "+Z", "X", "Z", "XY", "LV Z",  "-X,-Y", "MO -90", "MY -", "AM Z20",  "TC ZI-25", "+Y",  1, -1,  25.4},
  {'Z', true,  "",        -1, "-Z -> +Z", "+Y", "X", "Y", "ZX", "LV Y",  "-Z,+X", "MO 0",   "MZ -", "AM Y20",  "TC YI-25", "+Z",  1,  1,  25.4},
};

// Both tables are searched in order and the first match wins, so a row naming a maker or model
// flag must stand before any broader row for the same axis and machine kind.
constexpr TouchRow kTouch[] = {
  // axis horiz maker    PRS  datum     line touch  face touch  face  line  skip   sign
  {'X', false, "MOORE",  -1, "MX PR",  "TC YI-15", "TC XI15",  -7.5,  7.5, false,  1},
  {'X', false, "WEBBER", -1, "MX NPR", "TC YI15",  "TC XI-15",  7.5, -7.5, true,   1},
  {'Y', false, "MOORE",  -1, "MY PR",  "TC XI15",  "TC YI15",  -7.5, -7.5, false,  1},
  {'Y', false, "WEBBER", -1, "MY NPR", "TC XI-15", "TC YI-15",  7.5,  7.5, true,   1},
  {'Z', false, "MOORE",  -1, "MZ NPR", "TC YI15",  "TC ZI-15",  7.5, -7.5, false, -1},
  {'Z', false, "WEBBER",  1, "MZ NPR", "TC XI15",  "TC ZI-15",  7.5, -7.5, true,   1},
  {'Z', false, "WEBBER",  0, "MZ NPR", "TC YI15",  "TC ZI-15",  7.5, -7.5, true,   1},
  {'X', true,  "MOORE",  -1, "MX NPR", "TC ZI-15", "TC XI-15",  7.5,  7.5, false, -1},
  {'X', true,  "WEBBER", -1, "MX PR",  "TC ZI15",  "TC XI15",  -7.5, -7.5, false, -1},
  {'Y', true,  "MOORE",  -1, "MY NPR", "TC XI-15", "TC YI-15",  7.5,  7.5, false, -1},
  {'Y', true,  "WEBBER", -1, "MY NPR", "TC XI-15", "TC YI-15",  7.5,  7.5, false,  1},
  {'Z', true,  "MOORE",  -1, "MZ PR",  "TC XI-15", "TC ZI15",  -7.5,  7.5, false,  1},
  {'Z', true,  "WEBBER", -1, "MZ NPR", "TC XI15",  "TC ZI-15",  7.5, -7.5, false,  1},
};
// clang-format on

template <typename Row>
bool Matches(const Row& row, const OrientationCase& c) {
  // Copied into a std::string so the comparison below compares text, not pointers.
  const std::string maker = row.maker;
  // A row fits when its axis and machine kind equal the case's, its maker is blank or the case's,
  // and its model flag is -1 or agrees. Example: Z on a vertical WEBBER machine without the P, R
  // or S model skips the MOORE row. It also skips the WEBBER row with flag 1, since (1 == 1)
  // differs from false, and takes the row with flag 0.
  return row.axis == c.axis && row.horizontal == c.horizontal &&
         (maker.empty() || maker == (c.moore ? "MOORE" : "WEBBER")) &&
         (row.model_prs < 0 || (row.model_prs == 1) == c.model_prs);
}

// Linear search in table order; a case with no row throws std::logic_error rather than returning a
// default orientation.
template <typename Row>
const Row& Find(std::span<const Row> table, const OrientationCase& c) {
  for (const Row& row : table)
    if (Matches(row, c)) return row;
  throw std::logic_error("no bar orientation for this case");  // every case has a row
}

}  // namespace

// The tables are exposed in their search order.
std::span<const GeometryRow> GeometryTable() { return kGeometry; }
std::span<const TouchRow> TouchTable() { return kTouch; }

// Both lookups use the same case, so the geometry may come from a maker-blind row while the touch
// commands always come from a row that names the maker.
BarOrientation OrientationFor(const OrientationCase& c) {
  const GeometryRow& g = Find(GeometryTable(), c);
  const TouchRow& t = Find(TouchTable(), c);
  BarOrientation o;
  o.DirectionText = g.direction;
  o.FacingText = g.facing;
  o.SecondAxis = g.second_axis;
  o.ThirdAxis = g.third_axis;
  o.WorkPlane = g.work_plane;
  o.LevelCommand = g.level;
  o.PlaneHintText = g.plane_hint;
  o.OrientCommand = g.orient;
  o.OffsetCommand = g.offset;
  o.RetractCommand = g.retract;
  o.PlaneTouchCommand = g.plane_touch;
  o.ContinueDirectionText = g.continue_direction;
  o.PointSignX = g.point_sign_x;
  o.PointSignY = g.point_sign_y;
  o.StepApproachDistance = g.step_approach;
  o.DatumCommand = t.datum;
  o.LineTouchCommand = t.line_touch;
  o.FaceTouchCommand = t.face_touch;
  o.FaceApproachOffset = t.face_offset;
  o.LineApproachOffset = t.line_offset;
  // Only the touch table carries this flag, and only its WEBBER rows for vertical machines set it.
  o.SkipRealignment = t.skip_realignment;
  return o;
}

// Only the first letter of MeasureAxis selects the rows, and any maker other than MOORE is looked
// up as WEBBER.
BarOrientation ChooseBarOrientation(Program& program, const AxisMeasurement& m) {
  const OrientationCase c{m.MeasureAxis[0], program.machine.bHorizontalMachine,
                          program.step_bar.BarMaker == "MOORE", program.machine.bModelPRS};
  BarOrientation o = OrientationFor(c);
  // The set-up message is filled with the axis, the direction of increasing positions and the
  // facing; the last two fill texts stay empty.
  program.commands.MessageCommand(texts::FillText(Text(program, kTextSetUpBar), m.MeasureAxis,
                                                  o.DirectionText, o.FacingText, "", ""));
  return o;
}

// Index 0 of each table stays unset, matching the bar's 1-based point tables. Each point's X and Y
// are multiplied by the orientation's signs, so with signs 1 and -1 a point (10, 20) becomes (10,
// -20).
TouchPointTables PrepareTouchPoints(Program& program, const BarOrientation& o) {
  const StepBarData& bar = program.step_bar;
  TouchPointTables t;
  for (std::int32_t i = 1; i <= bar.PlanePointCount; ++i) {
    t.PlaneTouchPoints[i] = {o.PointSignX * bar.PlanePoints[i].X,
                             o.PointSignY * bar.PlanePoints[i].Y};
  }
  for (std::int32_t i = 1; i <= bar.LinePointCount; ++i) {
    t.LineTouchPoints[i] = {o.PointSignX * bar.LinePoints[i].X, o.PointSignY * bar.LinePoints[i].Y};
  }
  // The temperature command goes out again only when one is set, and always before the work plane
  // is selected with NO;<plane>, e.g. NO;XY.
  if (!program.TemperatureCommand.empty()) program.commands.SendCommand(program.TemperatureCommand);
  program.commands.SendCommand("NO;" + o.WorkPlane);
  return t;
}

}  // namespace quillon::axis_measurement
