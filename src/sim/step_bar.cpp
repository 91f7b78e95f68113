#include "sim/step_bar.h"

#include <cmath>

#include "sim/text_util.h"

namespace sim {

namespace {
constexpr double kEps = 1e-9;
constexpr double kEndMargin = 15;  // the bar body reaches this far beyond its end faces
}  // namespace

StepBar::StepBar(const BarProfile& bar, Vec3 sphere_centre, double sphere_diameter)
    : bar_(bar),
      origin_(bar.origin),
      sphere_centre_(sphere_centre),
      sphere_radius_(sphere_diameter / 2) {
  // The bar's own axes, turned by its misalignment: yaw about the up axis,
  // then pitch about the across axis.
  const Vec3 u0 = bar.axis_sign * AxisVector(bar.axis);
  const Vec3 v0 = bar.across_sign * AxisVector(bar.across);
  const Vec3 w0 = bar.up_sign * AxisVector(bar.up);
  const double yaw = bar.yaw_mrad / 1000, pitch = bar.pitch_mrad / 1000;
  const Vec3 u1 = std::cos(yaw) * u0 + std::sin(yaw) * v0;
  v_ = -std::sin(yaw) * u0 + std::cos(yaw) * v0;
  u_ = std::cos(pitch) * u1 + std::sin(pitch) * w0;
  w_ = -std::sin(pitch) * u1 + std::cos(pitch) * w0;

  const double expansion = 1 + bar.expansion_ppm * 1e-6 * (bar.temperature - 20);
  for (std::size_t i = 0; i < bar.positions.size(); ++i) {
    const double deviation = i < bar.deviations_um.size() ? bar.deviations_um[i] / 1000 : 0;
    face_u_.push_back((bar.positions[i] + deviation) * expansion);
  }
  const double v_lo = bar.side > 0 ? bar.side - bar.width : bar.side;
  const double v_hi = bar.side > 0 ? bar.side : bar.side + bar.width;
  const double u_lo = face_u_.front() - kEndMargin, u_hi = face_u_.back() + kEndMargin;
  // A MOORE bar's gauge faces look towards face 0, a WEBBER bar's away from it.
  const Vec3 face_normal = bar.maker == "WEBBER" ? u_ : -1.0 * u_;
  for (double u : face_u_)
    patches_.push_back(
        {Point(u, 0, 0), face_normal, u - kEps, u + kEps, v_lo, v_hi, bar.bottom, bar.top});
  patches_.push_back(
      {Point(0, 0, bar.top), w_, u_lo, u_hi, v_lo, v_hi, bar.top - kEps, bar.top + kEps});
  patches_.push_back({Point(0, bar.side, 0), (bar.side > 0 ? 1.0 : -1.0) * v_, u_lo, u_hi,
                      bar.side - kEps, bar.side + kEps, bar.bottom, bar.top});
}

bool StepBar::Inside(const Patch& p, Vec3 m) const {
  const Vec3 d = m - origin_;
  const double u = Dot(d, u_), v = Dot(d, v_), w = Dot(d, w_);
  const double tol = 1e-6;
  return u >= p.u0 - tol && u <= p.u1 + tol && v >= p.v0 - tol && v <= p.v1 + tol &&
         w >= p.w0 - tol && w <= p.w1 + tol;
}

std::optional<Contact> StepBar::FirstContact(Vec3 from, Vec3 direction, double radius,
                                             double reach) const {
  std::optional<Contact> best;
  auto consider = [&](double t, Vec3 normal) {
    if (t < -kEps || t > reach + kEps) return;
    if (best && best->travel <= t) return;
    best = Contact{from + t * direction, normal, t};
  };
  for (const Patch& p : patches_) {
    const double approach = Dot(p.normal, direction);
    if (approach >= -kEps) continue;  // moving along or away from the surface
    const double gap = Dot(p.normal, from - p.point) - radius;
    if (gap < -kEps) continue;  // already behind it
    const double t = gap / -approach;
    if (Inside(p, from + t * direction - radius * p.normal)) consider(t, p.normal);
  }
  // The sphere: |from + t d - c| = R + r.
  const Vec3 f = from - sphere_centre_;
  const double reach_r = sphere_radius_ + radius;
  const double b = Dot(f, direction), c = Dot(f, f) - reach_r * reach_r;
  const double disc = b * b - c;
  if (c >= -kEps && disc >= 0) {
    const double t = -b - std::sqrt(disc);
    consider(t, Normalized(from + t * direction - sphere_centre_));
  }
  return best;
}

std::optional<Vec3> StepBar::TouchedCentre(const std::string& words, double radius,
                                           std::string& why) const {
  const std::string t = Trim(words);
  const auto blank = t.find(' ');
  const std::string what = Upper(t.substr(0, blank));
  const std::string rest = blank == std::string::npos ? "" : Trim(t.substr(blank + 1));
  std::vector<double> n;
  if (!rest.empty()) {
    for (const auto& piece : Split(rest, ',')) {
      const auto value = ParseNumber(piece);
      if (!value) {
        why = "'" + piece + "' is not a number";
        return std::nullopt;
      }
      n.push_back(*value);
    }
  }
  const double v_lo = bar_.side > 0 ? bar_.side - bar_.width : bar_.side;
  const double v_hi = bar_.side > 0 ? bar_.side : bar_.side + bar_.width;
  const double u_lo = face_u_.front() - kEndMargin, u_hi = face_u_.back() + kEndMargin;
  if (what == "FACE" && n.size() == 1) {
    const double i = n[0];
    if (i != std::floor(i) || i < 0 || i > face_count()) {
      why = "the bar has faces 0 to " + std::to_string(face_count());
      return std::nullopt;
    }
    const Patch& p = patches_[static_cast<std::size_t>(i)];
    return p.point + radius * p.normal;
  }
  if (what == "TOP" && n.size() == 2) {
    if (n[0] < u_lo || n[0] > u_hi || n[1] < v_lo || n[1] > v_hi) {
      why = "that point is not on the bar's top face";
      return std::nullopt;
    }
    return Point(n[0], n[1], bar_.top) + radius * w_;
  }
  if (what == "SIDE" && (n.size() == 1 || n.size() == 2)) {
    const double h = n.size() == 2 ? n[1] : 0;
    if (n[0] < u_lo || n[0] > u_hi || h < bar_.bottom || h > bar_.top) {
      why = "that point is not on the bar's side face";
      return std::nullopt;
    }
    return Point(n[0], bar_.side, h) + radius * patches_.back().normal;
  }
  if (what == "SPHERE" && n.empty()) return sphere_centre_ + (sphere_radius_ + radius) * w_;
  why = "expected: touch face N | touch top X,Y | touch side X[,H] | touch sphere";
  return std::nullopt;
}

}  // namespace sim
