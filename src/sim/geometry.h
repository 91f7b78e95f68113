// Small 3-D vector and frame arithmetic for the simulated machine.
#pragma once

#include <array>
#include <cmath>

namespace sim {

struct Vec3 {
  double x = 0, y = 0, z = 0;

  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double k, Vec3 a) { return {k * a.x, k * a.y, k * a.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Norm(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalized(Vec3 a) { return (1.0 / Norm(a)) * a; }

// The unit vector of machine axis `axis` (0, 1, 2 for X, Y, Z).
inline Vec3 AxisVector(int axis) {
  Vec3 v;
  v[axis] = 1.0;
  return v;
}

// A coordinate frame: an origin and three orthonormal axes, all in machine
// coordinates.
struct Frame {
  Vec3 origin;
  std::array<Vec3, 3> axes{AxisVector(0), AxisVector(1), AxisVector(2)};

  Vec3 ToFrame(Vec3 machine) const {
    const Vec3 d = machine - origin;
    return {Dot(axes[0], d), Dot(axes[1], d), Dot(axes[2], d)};
  }
  Vec3 ToMachine(Vec3 local) const {
    return origin + local.x * axes[0] + local.y * axes[1] + local.z * axes[2];
  }
  Vec3 DirectionToMachine(int axis, double sign) const { return sign * axes[axis]; }
};

}  // namespace sim
