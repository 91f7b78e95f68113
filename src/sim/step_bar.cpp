#include "sim/step_bar.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "sim/text_util.h"

namespace sim {

namespace {
constexpr double kEps = 1e-9;
constexpr double kEndMargin = 15;  // the bar body reaches this far beyond its end faces
// The pocket in front of a gauge face, where the probe comes down to touch
// it, is open from the top down to the bottom of the faces, across the whole
// width, and this long (at most half the gap to the neighbouring face).
constexpr double kPocket = 12.7;
// How far a ball may reach into a body before it collides: a touch ends
// with the ball just on the surface.
constexpr double kGraze = 1e-6;

// Squared distance from `p` to the box [lo, hi].
double BoxDistance2(Vec3 p, Vec3 lo, Vec3 hi) {
  double d2 = 0;
  for (int i = 0; i < 3; ++i) {
    const double d = std::max({lo[i] - p[i], 0.0, p[i] - hi[i]});
    d2 += d * d;
  }
  return d2;
}

// Least squared distance from the segment a-b to the box [lo, hi]. The
// distance to a convex body is convex along a line, so a golden-section
// search finds its minimum.
double SegmentBoxDistance2(Vec3 a, Vec3 b, Vec3 lo, Vec3 hi) {
  const double g = (std::sqrt(5.0) - 1) / 2;
  double t0 = 0, t1 = 1;
  auto at = [&](double t) { return BoxDistance2(a + t * (b - a), lo, hi); };
  double x1 = t1 - g * (t1 - t0), x2 = t0 + g * (t1 - t0);
  double f1 = at(x1), f2 = at(x2);
  for (int i = 0; i < 80; ++i) {
    if (f1 <= f2) {
      t1 = x2;
      x2 = x1;
      f2 = f1;
      x1 = t1 - g * (t1 - t0);
      f1 = at(x1);
    } else {
      t0 = x1;
      x1 = x2;
      f1 = f2;
      x2 = t0 + g * (t1 - t0);
      f2 = at(x2);
    }
  }
  return std::min({f1, f2, at(0), at(1)});
}

}  // namespace

StepBar::StepBar(const BarProfile& bar, Vec3 sphere_centre, double sphere_diameter)
    : bar_(bar),
      origin_(bar.origin),
      sphere_centre_(sphere_centre),
      sphere_radius_(sphere_diameter / 2) {
  // A profile whose machine is reached through I++ DME may describe no bar:
  // there is nothing to simulate then.
  if (bar.positions.size() < 2)
    throw std::invalid_argument("the profile describes no step bar to simulate");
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
  BuildBody();
}

void StepBar::BuildBody() {
  // The body is the box that the top, the side and the faces bound, less a
  // pocket in front of each face.
  const bool moore = bar_.maker != "WEBBER";
  std::vector<std::pair<double, double>> pockets;
  const std::size_t n = face_u_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t neighbour = moore ? i - 1 : i + 1;  // on the pocket's side
    const bool end = moore ? i == 0 : i + 1 == n;
    const double length =
        end ? kPocket : std::min(kPocket, std::fabs(face_u_[i] - face_u_[neighbour]) / 2);
    pockets.push_back(moore ? std::pair{face_u_[i] - length, face_u_[i]}
                            : std::pair{face_u_[i], face_u_[i] + length});
  }
  std::sort(pockets.begin(), pockets.end());
  const double v_lo = bar_.side > 0 ? bar_.side - bar_.width : bar_.side;
  const double v_hi = bar_.side > 0 ? bar_.side : bar_.side + bar_.width;
  double u = face_u_.front() - kEndMargin;
  const double u_end = face_u_.back() + kEndMargin;
  for (const auto& [p0, p1] : pockets) {
    if (p0 > u) body_.push_back({u, std::min(p0, u_end), v_lo, v_hi, bar_.bottom, bar_.top});
    u = std::max(u, p1);
  }
  if (u < u_end) body_.push_back({u, u_end, v_lo, v_hi, bar_.bottom, bar_.top});
}

Vec3 StepBar::ToBar(Vec3 m) const {
  const Vec3 d = m - origin_;
  return {Dot(d, u_), Dot(d, v_), Dot(d, w_)};
}

std::optional<std::string> StepBar::Obstruction(Vec3 from, Vec3 to, double radius) const {
  const double clear = radius - kGraze;
  // The sphere: the segment's closest point to its centre.
  const Vec3 path = to - from;
  const double length2 = Dot(path, path);
  const double t =
      length2 > 0 ? std::clamp(Dot(sphere_centre_ - from, path) / length2, 0.0, 1.0) : 0.0;
  if (Norm(from + t * path - sphere_centre_) < sphere_radius_ + clear)
    return "the reference sphere";
  if (BodyInPath(from, to, radius)) return "the step bar";
  return std::nullopt;
}

bool StepBar::BodyInPath(Vec3 from, Vec3 to, double radius) const {
  const double clear = radius - kGraze;
  const Vec3 a = ToBar(from), b = ToBar(to);
  for (const Block& k : body_) {
    const Vec3 lo{k.u0, k.v0, k.w0}, hi{k.u1, k.v1, k.w1};
    bool apart = false;  // the path's bounding box misses the block grown by the radius
    for (int i = 0; i < 3; ++i)
      apart =
          apart || std::min(a[i], b[i]) > hi[i] + radius || std::max(a[i], b[i]) < lo[i] - radius;
    if (apart) continue;
    if (clear > 0 && SegmentBoxDistance2(a, b, lo, hi) < clear * clear) return true;
  }
  return false;
}

void StepBar::Shift(double along) {
  origin_ = origin_ + along * u_;
  for (Patch& p : patches_) p.point = p.point + along * u_;
}

std::array<Vec3, 8> StepBar::Corners(double along) const {
  const Block& first = body_.front();
  const double u0 = first.u0 + along, u1 = body_.back().u1 + along;
  std::array<Vec3, 8> corners;
  for (int i = 0; i < 8; ++i)
    corners[static_cast<std::size_t>(i)] =
        Point(i & 1 ? u1 : u0, i & 2 ? first.v1 : first.v0, i & 4 ? first.w1 : first.w0);
  return corners;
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
