// The simulated controller's coordinate system: the current frame with its
// datums, the work plane, the point buffer and the features and frames saved
// by name or number. Every command that changes the frame goes through here.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/geometry.h"

namespace sim {

// A feature the controller can save and recall: a point, a line or a plane
// built from buffered points, or a datum (a frame origin).
struct Element {
  enum class Kind { kNone, kPoint, kLine, kPlane, kDatum };
  Kind kind = Kind::kNone;
  std::vector<Vec3> points;  // machine coordinates; a point or a datum has one
};

class FrameState {
 public:
  const Frame& frame() const { return frame_; }
  int work_plane_normal() const { return normal_; }  // 2: XY, 0: YZ, 1: ZX
  void SetWorkPlane(int normal) { normal_ = normal; }

  // Places the origin along `axis` so that `point` (machine) reads `-value`
  // there; the axis then counts as datumed.
  void SetDatum(int axis, Vec3 point, double value);
  // Puts the origin at `point` on every axis not datumed since the last
  // ES, and clears the datum marks.
  void Establish(Vec3 point);
  // Frame axes back to the machine axes; the origin stays.
  void ResetAxes() { frame_.axes = Frame{}.axes; }
  // Moves the origin to `origin` and keeps the axes (a recalled datum).
  void RestoreOrigin(Vec3 origin);
  void Restore(const Frame& frame);

  // Turns the frame so that `axis` is normal to the plane through
  // `points`, pointing the way it pointed before (or against it when
  // `flip`). Returns false when the points do not span a plane.
  bool Level(int axis, bool flip, const std::vector<Vec3>& points);
  // Turns the frame about the work plane normal so that the plane's first
  // axis runs along the line through `points`, from the first to the last.
  // Returns false when the points do not define a direction.
  bool Orient(const std::vector<Vec3>& points);
  // Turns the frame by `degrees` about the work plane normal.
  void Rotate(double degrees);

 private:
  Frame frame_;
  int normal_ = 2;
  std::array<bool, 3> datumed_{};
};

}  // namespace sim
