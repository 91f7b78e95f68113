// The machine under the controller-language interpreter: what a CMM does
// with its axes and its probe (home, move, touch, a point by hand, the head,
// qualification on the sphere, park) and where its probe is. The simulated
// machine and the I++ DME link implement it; frames, features and the
// point buffer stay with the interpreter, so the machine speaks machine
// coordinates only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "sim/geometry.h"

namespace sim {

// A command the controller refuses; the host shows `what()`.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the operator is asked to touch by hand.
enum class HandPoint {
  kAny,        // any point the operator names
  kSphereTop,  // the calibration point on top of the reference sphere
};

// The controller's own corrections of every reported coordinate: the axis
// correction record's scale factors and the part temperature compensation.
struct Compensation {
  std::array<double, 3> factors{1, 1, 1};
  std::optional<double> coefficient_ppm;  // set by "IT"
  double part_temperature = 20;
};

class Machine {
 public:
  virtual ~Machine() = default;
  // Makes the machine ready to move: homes it when it is not homed.
  virtual void Home() = 0;
  // The probe centre, machine coordinates (mm).
  virtual Vec3 Position() = 0;
  // A straight move of the probe centre; `command` names it in a refusal.
  virtual void MoveTo(Vec3 target, const std::string& command) = 0;
  // Moves along the unit vector `direction` until the probe touches, at
  // most `stroke` mm; returns the point as reported (machine coordinates,
  // compensated) and backs off from the surface.
  virtual Vec3 Touch(Vec3 direction, double stroke, const std::string& command) = 0;
  // A point the operator takes by hand, after `prompt`; returned as
  // reported.
  virtual Vec3 ByHand(const std::string& prompt, HandPoint what) = 0;
  // Turns the probe head to angles A and B (degrees), already checked.
  virtual void TurnHead(double angle_a, double angle_b) = 0;
  // Qualifies the probe on the reference sphere; a point the operator took
  // for it by hand, when the machine asked for one.
  virtual std::optional<Vec3> Qualify() = 0;
  // Takes the probe to the machine's park position.
  virtual void Park() = 0;
  // The distance the probe backs off after a touch.
  virtual void SetBackOff(double mm) = 0;
  virtual void SetCompensation(const Compensation& compensation) = 0;
  // The part temperature the machine's sensors read (degrees Celsius);
  // nullopt with `why` set when it has none.
  virtual std::optional<double> PartTemperature(std::string& why) = 0;
  // Machine time used since the last call, in ms, that the host lets pass
  // before it reports a batch complete (0 where the time has passed).
  virtual std::int64_t TakeMachineTime() = 0;
  // Whether "#>SB2," can write the correction record on this machine; when
  // not, `why` says so.
  virtual bool CanWriteCorrection(std::string& why) const = 0;
};

}  // namespace sim
