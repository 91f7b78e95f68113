// The bar orientation table: for each measured axis, machine kind and bar
// maker, how the step bar lies on the machine and every command text, axis
// letter, offset and sign that the alignment and the face measurement use.
#pragma once

#include <array>
#include <span>
#include <string>

#include "program/step_bar_data.h"

namespace quillon {
class Program;
}

namespace quillon::axis_measurement {

struct AxisMeasurement;

struct BarOrientation {
  std::string DirectionText;  // the direction in which face positions increase
  std::string FacingText;     // opposite to the travel of the plane touch
  std::string SecondAxis;     // second coordinate of every approach move
  std::string ThirdAxis;      // axis of the height move
  std::string WorkPlane;      // "XY", "YZ" or "ZX"
  std::string LevelCommand;
  std::string PlaneHintText;
  std::string OrientCommand;
  std::string OffsetCommand;  // the distance text follows it directly
  std::string RetractCommand;
  std::string PlaneTouchCommand;
  std::string ContinueDirectionText;
  double PointSignX = 1;
  double PointSignY = 1;
  double StepApproachDistance = 25.4;  // mm per step, to approach a pass's last face
  std::string DatumCommand;
  std::string LineTouchCommand;
  std::string FaceTouchCommand;
  double FaceApproachOffset = 7.5;
  double LineApproachOffset = 7.5;
  // Later runs reuse the first run's alignment while the first run had a
  // single pass.
  bool SkipRealignment = false;
};

// How the bar lies: selects a row of each table.
struct OrientationCase {
  char axis = 'X';  // 'X', 'Y' or 'Z'
  bool horizontal = false;
  bool moore = true;
  bool model_prs = false;  // model letter P, R or S
};

// The geometry row (the same for both makers unless the row names one).
struct GeometryRow {
  char axis;
  bool horizontal;
  const char* maker;  // "" for either maker
  int model_prs;      // -1 either, 0 clear, 1 set
  const char *direction, *facing, *second_axis, *third_axis, *work_plane, *level, *plane_hint,
      *orient, *offset, *retract, *plane_touch, *continue_direction;
  double point_sign_x, point_sign_y, step_approach;
};

// The touch set by maker.
struct TouchRow {
  char axis;
  bool horizontal;
  const char* maker;
  int model_prs;  // -1 either, 0 clear, 1 set
  const char *datum, *line_touch, *face_touch;
  double face_offset, line_offset;
  bool skip_realignment;
  double direction_sign;  // repeated here for reference; the set-up derives it
};

std::span<const GeometryRow> GeometryTable();
std::span<const TouchRow> TouchTable();

// The orientation of a case: its geometry row and its touch row together.
BarOrientation OrientationFor(const OrientationCase& c);

// Picks the orientation for the measurement and sends the set-up message.
// The maker must be "MOORE" or "WEBBER".
BarOrientation ChooseBarOrientation(Program& program, const AxisMeasurement& measurement);

// The bar's touch points in machine-direction coordinates, points 1 to 10.
struct TouchPointTables {
  std::array<BarPoint, StepBarData::kMaxPoints + 1> PlaneTouchPoints{};
  std::array<BarPoint, StepBarData::kMaxPoints + 1> LineTouchPoints{};
};

// Turns the bar's point tables into machine directions, re-sends the
// temperature command and selects the work plane.
TouchPointTables PrepareTouchPoints(Program& program, const BarOrientation& orientation);

}  // namespace quillon::axis_measurement
