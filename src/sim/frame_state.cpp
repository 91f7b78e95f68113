/*
 * Carries out the frame changes: datums move the origin along one frame axis, Establish fills in
 * the axes not datumed, and Level, Orient and Rotate turn the axes, either to least-squares fits
 * of points or by an angle. Points come in machine coordinates and are read in the current frame
 * before fitting, so each result depends on the frame in place at the call. Each turn rebuilds the
 * last axis with a cross product, which keeps the axes orthonormal and right-handed.
 */
#include "sim/frame_state.h"

#include <cmath>
#include <numbers>

namespace sim {

// Only the origin's component along `a` changes. Example: axis X, origin 0, point x=10, value 5:
// origin moves to x=15, so the point reads 10-15 = -5.
void FrameState::SetDatum(int axis, Vec3 point, double value) {
  const Vec3 a = frame_.axes[axis];
  frame_.origin = frame_.origin + (Dot(a, point - frame_.origin) + value) * a;
  datumed_[axis] = true;
}

// Value 0 puts the origin onto `point` along each undatumed axis. All three marks are cleared,
// including those that SetDatum has just set.
void FrameState::Establish(Vec3 point) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!datumed_[axis]) SetDatum(axis, point, 0);
    datumed_[axis] = false;
  }
}

void FrameState::RestoreOrigin(Vec3 origin) {
  frame_.origin = origin;
  // Marked as datumed so that a following Establish leaves this origin in place.
  datumed_ = {true, true, true};
}

void FrameState::Restore(const Frame& frame) {
  frame_ = frame;
  datumed_ = {true, true, true};
}

// Fits height = a*l[p] + b*l[q] + c through the normal equations, solved by Cramer's rule.
// det3(-1) is the plain determinant; det3(k) puts the right-hand side into column k. Example:
// points on z = 0.01x give a normal along (-0.01, 0, 1).
bool FrameState::Level(int axis, bool flip, const std::vector<Vec3>& points) {
  if (points.size() < 3) return false;
  // Least squares of the height along `axis` over the two other axes.
  const int p = (axis + 1) % 3, q = (axis + 2) % 3;
  double s[3][4] = {};
  for (const Vec3& m : points) {
    const Vec3 l = frame_.ToFrame(m);
    const double row[3] = {l[p], l[q], 1.0};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) s[i][j] += row[i] * row[j];
      s[i][3] += row[i] * l[axis];
    }
  }
  auto det3 = [&](int replace) {
    double m[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = j == replace ? s[i][3] : s[i][j];
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  const double det = det3(-1);
  // A near-zero determinant means the points' projections onto the two other axes are collinear or
  // coincident.
  if (std::fabs(det) < 1e-9) return false;
  const double a = det3(0) / det, b = det3(1) / det;
  Vec3 n = Normalized(-a * frame_.axes[p] + -b * frame_.axes[q] + frame_.axes[axis]);
  if (flip) n = -1.0 * n;
  auto& ax = frame_.axes;
  ax[axis] = n;
  // Keeps the old p axis as nearly as it can by removing its part along the new normal, then q =
  // axis × p (Z×X = Y, X×Y = Z).
  ax[p] = Normalized(ax[p] - Dot(ax[p], n) * n);
  ax[q] = Cross(ax[axis], ax[p]);
  return true;
}

bool FrameState::Orient(const std::vector<Vec3>& points) {
  if (points.size() < 2) return false;
  const int first = (normal_ + 1) % 3, second = (normal_ + 2) % 3;
  double mp = 0, mq = 0;
  std::vector<std::pair<double, double>> pq;
  for (const Vec3& m : points) {
    const Vec3 l = frame_.ToFrame(m);
    pq.emplace_back(l[first], l[second]);
    mp += l[first];
    mq += l[second];
  }
  mp /= static_cast<double>(pq.size());
  mq /= static_cast<double>(pq.size());
  double sxx = 0, syy = 0, sxy = 0;
  for (const auto& [x, y] : pq) {
    sxx += (x - mp) * (x - mp);
    syy += (y - mq) * (y - mq);
    sxy += (x - mp) * (y - mq);
  }
  if (sxx + syy < 1e-12) return false;
  // Half the atan2 gives the major axis of the points' scatter, which is known only up to 180°.
  // Example: (0,0),(10,10) gives sxx = syy = sxy = 50, so the angle is 45°.
  const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
  double dp = std::cos(angle), dq = std::sin(angle);
  const double run_p = pq.back().first - pq.front().first;
  const double run_q = pq.back().second - pq.front().second;
  // The sign is flipped so that the direction runs from the first point towards the last.
  if (dp * run_p + dq * run_q < 0) {
    dp = -dp;
    dq = -dq;
  }
  auto& ax = frame_.axes;
  ax[first] = Normalized(dp * ax[first] + dq * ax[second]);
  ax[second] = Cross(ax[normal_], ax[first]);
  return true;
}

// Positive degrees turn the first plane axis towards the second; at 90° the first becomes the old
// second and the second the negated old first.
void FrameState::Rotate(double degrees) {
  const int first = (normal_ + 1) % 3, second = (normal_ + 2) % 3;
  const double r = degrees * std::numbers::pi / 180;
  const double c = std::cos(r), s = std::sin(r);
  auto& ax = frame_.axes;
  const Vec3 f = c * ax[first] + s * ax[second];
  const Vec3 g = -s * ax[first] + c * ax[second];
  ax[first] = f;
  ax[second] = g;
}

}  // namespace sim
