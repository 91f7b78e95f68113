// StepBarData: the one program-wide description of a step bar (maker, pitch,
// certified face positions and the alignment touch points), shared by the
// axis measurement and the step bar data editor. Lengths are millimetres.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quillon {

// A touch point in the bar's own frame: X along the bar from face 0, Y
// across the bar.
struct BarPoint {
  double X = 0;
  double Y = 0;
};

struct StepBarData {
  // Capacities of the record: faces 0 to 50, points 1 to 10 per table.
  static constexpr std::int32_t kMaxFaces = 50;
  static constexpr std::int32_t kMaxPoints = 10;

  // The maker as stored in the file; "MOORE" and "WEBBER" are known.
  std::string BarMaker;
  // Nominal spacing of neighbouring faces: 25.4 for "MOORE", 25 for
  // "WEBBER". Derived from the maker, never stored in the file.
  double StepPitch = 0;
  // Faces are numbered 0 to FaceCount; FacePositions[0] is always 0.
  std::int32_t FaceCount = 0;
  std::array<double, kMaxFaces + 1> FacePositions{};
  // Points are numbered 1 to the count; index 0 is unused so that the
  // numbering of the file and the operator dialogue holds in the code.
  std::int32_t PlanePointCount = 0;
  std::array<BarPoint, kMaxPoints + 1> PlanePoints{};
  std::int32_t LinePointCount = 0;
  std::array<BarPoint, kMaxPoints + 1> LinePoints{};
};

}  // namespace quillon
