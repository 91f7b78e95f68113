/*
 * Simulates a coordinate measuring machine's motion and probing against a step bar and a reference
 * sphere, as the machine profile describes them. Moves and touches are checked against axis travel
 * and, through StepBar, against collisions before the probe position changes. Each adds its
 * duration to machine_ms_, which TakeMachineTime hands out and clears. Touched centres pass
 * through Reported, which applies axis errors, the active compensation and optional Gaussian
 * noise. On a manual machine, points come from the operator through AskTouch, and the bar's
 * TouchedCentre turns the operator's words into a centre.
 */
#include "sim/simulated_machine.h"

#include <cmath>
#include <numbers>

#include "common/exact_number.h"
#include "sim/text_util.h"

namespace sim {

namespace {
// Every refusal is a CommandError carrying the reason.
[[noreturn]] void Refuse(const std::string& why) { throw CommandError(why); }
}  // namespace

// radius_ is half the tip diameter, and noise_ is seeded from the profile, so a given seed always
// yields the same noise sequence.
SimulatedMachine::SimulatedMachine(const MachineProfile& profile, ControllerIo& operator_io)
    : profile_(profile),
      io_(operator_io),
      bar_(profile.bar, profile.sphere_centre, profile.sphere_diameter),
      probe_(profile.start),
      radius_(profile.tip_diameter / 2),
      noise_(profile.seed) {}

// Returns the time accumulated since the last call and starts the count again from zero.
std::int64_t SimulatedMachine::TakeMachineTime() {
  const std::int64_t t = machine_ms_;
  machine_ms_ = 0;
  return t;
}

// Per axis, the true coordinate plus its axis error, times the compensation factor; the vector is
// then divided by thermal expansion when a coefficient is set. For example, 11.5 ppm at 30 degrees
// divides by 1.000115.
Vec3 SimulatedMachine::Reported(Vec3 centre) {
  Vec3 m;
  for (int axis = 0; axis < 3; ++axis)
    m[axis] = compensation_.factors[static_cast<std::size_t>(axis)] *
              (centre[axis] + profile_.axes[axis].ErrorAt(centre[axis]));
  if (compensation_.coefficient_ppm)
    m = (1.0 /
         (1 + *compensation_.coefficient_ppm * 1e-6 * (compensation_.part_temperature - 20))) *
        m;
  if (profile_.noise_um > 0) {
    for (int axis = 0; axis < 3; ++axis) {
      // Box-Muller on the engine's raw output, the same on every platform.
      const double u1 = (static_cast<double>(noise_() >> 11) + 1) * 0x1.0p-53;
      const double u2 = static_cast<double>(noise_() >> 11) * 0x1.0p-53;
      const double g = std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
      m[axis] += g * profile_.noise_um / 1000;
    }
  }
  return m;
}

// Travel is checked before collisions, and the probe moves only when both pass; each move costs
// move_time_ms whatever its length.
void SimulatedMachine::MoveTo(Vec3 target, const std::string& command) {
  for (int axis = 0; axis < 3; ++axis) {
    const auto& a = profile_.axes[axis];
    if (target[axis] < a.min_mm || target[axis] > a.max_mm)
      Refuse(std::string("target outside the travel of ") + static_cast<char>('X' + axis) + " (" +
             common::ExactNumber(target[axis]) + " mm)");
  }
  if (const auto body = bar_.Obstruction(probe_, target, radius_))
    Refuse("collision: " + command + " passes through " + *body);
  probe_ = target;
  machine_ms_ += profile_.move_time_ms;
}

Vec3 SimulatedMachine::Touch(Vec3 direction, double stroke, const std::string& command) {
  // A probe that already sits inside a body is refused before any search.
  if (const auto body = bar_.Obstruction(probe_, probe_, radius_))
    Refuse("collision: " + command + " starts inside " + *body);
  const auto contact = bar_.FirstContact(probe_, direction, radius_, stroke);
  const Vec3 end = contact ? contact->centre : probe_ + stroke * direction;
  // The path to the contact, or the full stroke when nothing is hit, is checked first, so a
  // blocked path is reported as a collision rather than as no surface.
  if (const auto body = bar_.Obstruction(probe_, end, radius_))
    Refuse("collision: " + command + " passes through " + *body);
  if (!contact) Refuse("no surface within " + common::ExactNumber(stroke) + " mm");
  MoveTo(contact->centre, command);
  // MoveTo has already added move_time_ms, so adding the difference makes the touch cost
  // touch_time_ms in total.
  machine_ms_ += profile_.touch_time_ms - profile_.move_time_ms;
  const Vec3 reported = Reported(contact->centre);
  // Backs off against the direction by back_off_, which is 2 mm unless set. The probe stays at the
  // contact when the back-off point would leave the travel.
  const Vec3 back = probe_ - back_off_ * direction;
  bool inside = true;
  for (int i = 0; i < 3; ++i)
    inside = inside && back[i] >= profile_.axes[i].min_mm && back[i] <= profile_.axes[i].max_mm;
  if (inside) probe_ = back;
  return reported;
}

// For kSphereTop only the centre on top of the reference sphere is accepted, within 1e-9 mm; other
// kinds accept any point TouchedCentre can name.
Vec3 SimulatedMachine::ByHand(const std::string& prompt, HandPoint what) {
  std::optional<Vec3> wanted;
  if (what == HandPoint::kSphereTop) {
    std::string unused;
    wanted = bar_.TouchedCentre("sphere", radius_, unused);
  }
  Vec3 centre;
  io_.AskTouch(prompt.empty() ? "Take a point" : prompt,
               [&](const std::string& words, std::string& why) {
                 const auto c = bar_.TouchedCentre(words, radius_, why);
                 if (!c) return false;
                 if (wanted && !(Norm(*c - *wanted) < 1e-9)) {
                   why = "this point is not the one asked for";
                   return false;
                 }
                 centre = *c;
                 return true;
               });
  probe_ = centre;
  return Reported(centre);
}

// Only stores the angles; turning costs one move time.
void SimulatedMachine::TurnHead(double angle_a, double angle_b) {
  head_angles_ = {angle_a, angle_b};
  machine_ms_ += profile_.move_time_ms;
}

// A manual machine asks the operator for the sphere point and returns its reported centre; a
// motor-driven one returns nullopt after five touch times.
std::optional<Vec3> SimulatedMachine::Qualify() {
  if (!profile_.dcc)
    return ByHand("Take the calibration point on the reference sphere", HandPoint::kSphereTop);
  machine_ms_ += 5 * profile_.touch_time_ms;
  return std::nullopt;
}

bool SimulatedMachine::MoveBar(int face, int to, std::string& done, std::string& why) {
  const int last = bar_.face_count();
  if (face < 0 || face > last || to < 0 || to > last) {
    why = "the bar has faces 0 to " + std::to_string(last);
    return false;
  }
  // With face 0 at 0 mm and face 1 at 100 mm, moving face 0 to where face 1 stood gives along =
  // 100, and the bar shifts 100 mm along its length.
  const double along = bar_.FaceU(to) - bar_.FaceU(face);
  for (const Vec3& corner : bar_.Corners(along)) {
    for (int axis = 0; axis < 3; ++axis) {
      const auto& a = profile_.axes[axis];
      if (corner[axis] < a.min_mm || corner[axis] > a.max_mm) {
        why = std::string("the bar would leave the travel of ") + static_cast<char>('X' + axis);
        return false;
      }
    }
  }
  // The probe stands still while the bar slides past it; on a manual
  // machine the operator lifts it clear by hand.
  if (profile_.dcc && bar_.BodyInPath(probe_, probe_ - along * bar_.along(), radius_)) {
    why = "the bar would run into the probe: move the probe clear of the bar first";
    return false;
  }
  bar_.Shift(along);
  // The distance is rounded to four decimals of a millimetre.
  done = "The bar is moved " + common::ExactNumber(std::round(along * 1e4) / 1e4) +
         " mm along its length: face " + std::to_string(face) + " stands where face " +
         std::to_string(to) + " stood.";
  return true;
}

}  // namespace sim
