// The step bar and the reference sphere on the simulated machine's table:
// where their surfaces lie, which one a moving probe meets first, the points
// an operator touches by name, and the solid bodies a probe path must not
// pass through.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sim/geometry.h"
#include "sim/profile.h"

namespace sim {

// A probe contact: the probe centre when it touches, and the surface normal.
struct Contact {
  Vec3 centre;
  Vec3 normal;
  double travel = 0;  // distance moved until the contact
};

class StepBar {
 public:
  StepBar(const BarProfile& bar, Vec3 sphere_centre, double sphere_diameter);

  // The first surface that a probe ball of `radius`, moving from `from` along
  // the unit vector `direction`, meets within `reach`; nullopt when none.
  std::optional<Contact> FirstContact(Vec3 from, Vec3 direction, double radius, double reach) const;

  // The probe centre for a point the operator touches by name: "face N",
  // "top X,Y", "side X" or "side X,H", "sphere". nullopt with `why` set when
  // the words name no point on the bar.
  std::optional<Vec3> TouchedCentre(const std::string& words, double radius,
                                    std::string& why) const;

  // What a probe ball of `radius` moving straight from `from` to `to` runs
  // into: "the step bar" or "the reference sphere"; nullopt when the path is
  // clear. A ball that only grazes a surface (a touch's end) is clear.
  std::optional<std::string> Obstruction(Vec3 from, Vec3 to, double radius) const;
  // True when that path runs into the bar's body alone.
  bool BodyInPath(Vec3 from, Vec3 to, double radius) const;

  // Moves the bar by `along` mm along its length; `Corners` gives the corners
  // of its body as they would then lie.
  void Shift(double along);
  std::array<Vec3, 8> Corners(double along) const;
  Vec3 along() const { return u_; }

  int face_count() const { return static_cast<int>(face_u_.size()) - 1; }
  // Position of face `i` along the bar, as it lies (deviation and
  // temperature included).
  double FaceU(int i) const { return face_u_[i]; }
  // Machine point of bar coordinates (along, across, height).
  Vec3 Point(double u, double v, double w) const { return origin_ + u * u_ + v * v_ + w * w_; }

 private:
  struct Patch {
    Vec3 point, normal;
    double u0, u1, v0, v1, w0, w1;  // bounds of the contact point in bar coordinates
  };
  // A solid block of the bar's body, in bar coordinates.
  struct Block {
    double u0, u1, v0, v1, w0, w1;
  };
  bool Inside(const Patch& p, Vec3 machine) const;
  Vec3 ToBar(Vec3 machine) const;
  void BuildBody();

  BarProfile bar_;
  Vec3 origin_, u_, v_, w_;
  std::vector<double> face_u_;
  std::vector<Patch> patches_;
  std::vector<Block> body_;
  Vec3 sphere_centre_;
  double sphere_radius_;
};

}  // namespace sim
