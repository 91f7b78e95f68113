/*
 * Implements Machine over an IppClient: each operation becomes one or a few I++ DME calls, and the
 * replies are read back into machine-coordinate points. position_ caches the probe position.
 * MoveTo records its target, while homing, touches, points by hand, head turns and qualification
 * clear the cache, so the next Position asks the server with Get. Probe parameters are sent only
 * when they differ from the values last sent. Measured points pass through Compensated, which
 * scales them for part temperature.
 */
#include "sim/ipp_machine.h"

#include <cmath>

#include "common/exact_number.h"
#include "sim/text_util.h"

namespace sim {

namespace {

using ipp::Number;

std::string Xyz(Vec3 p) {
  return "X(" + Number(p.x) + "), Y(" + Number(p.y) + "), Z(" + Number(p.z) + ")";
}

IppClientOptions OptionsFor(const MachineProfile& profile, ControllerIo& io, std::ostream* log) {
  IppClientOptions o;
  const LinkProfile& link = *profile.link;
  o.host = link.host;
  o.port = link.port;
  // The timeout in seconds is rounded to ms; for example 2.5 s gives 2500.
  o.timeout_ms = static_cast<int>(std::lround(link.timeout_s * 1000));
  o.log = log;
  // The warning callback keeps a reference to `io`, so `io` must outlive this machine.
  o.warn = [&io](const std::string& text) { io.Display(text); };
  return o;
}

}  // namespace

IppMachine::IppMachine(const MachineProfile& profile, ControllerIo& io, std::ostream* log)
    : profile_(profile), io_(io), client_(OptionsFor(profile, io, log)) {}

Vec3 IppMachine::PointOf(const std::vector<ipp::Value>& items, const std::string& from) {
  const auto x = ipp::NumberOf(items, "X"), y = ipp::NumberOf(items, "Y"),
             z = ipp::NumberOf(items, "Z");
  // All three coordinates are required; a reply lacking any of them is a command error.
  if (!x || !y || !z)
    throw CommandError("the I++ DME server's answer to " + from + " has no X(), Y() and Z()");
  return {*x, *y, *z};
}

Vec3 IppMachine::Compensated(Vec3 m) const {
  // Scales by 1/(1 + k·1e-6·(T − 20)). Example: 11.5 ppm at 22 °C turns 100 mm into about 99.9977
  // mm. Without a coefficient the point passes through unchanged.
  if (compensation_.coefficient_ppm)
    m = (1.0 /
         (1 + *compensation_.coefficient_ppm * 1e-6 * (compensation_.part_temperature - 20))) *
        m;
  return m;
}

void IppMachine::Home() {
  const auto items = client_.Call("IsHomed()");
  const auto homed = ipp::NumberOf(items, "IsHomed");
  if (!homed) throw CommandError("the I++ DME server's answer to IsHomed has no IsHomed()");
  // The machine is homed only when the server reports it is not. The cached position is dropped
  // because homing moves the probe.
  if (*homed == 0) {
    client_.Call("Home()");
    position_.reset();
  }
}

Vec3 IppMachine::Position() {
  if (!position_) position_ = PointOf(client_.Call("Get(X(), Y(), Z())"), "Get");
  return *position_;
}

void IppMachine::MoveTo(Vec3 target, const std::string&) {
  // Cleared before the call so that a failing GoTo leaves the position unknown rather than stale.
  position_.reset();
  client_.Call("GoTo(" + Xyz(target) + ")");
  position_ = target;
}

void IppMachine::SetProbing(double approach, double search) {
  std::string props;
  // A value is added only when it differs from the last one sent; an empty optional never compares
  // equal, so the first call sends all three. Example: two calls with approach 5, search 0 and
  // back-off 2 send one SetProp.
  auto add = [&](const char* name, double value, std::optional<double>& sent) {
    if (sent == value) return;
    props += std::string(props.empty() ? "" : ", ") + "Tool.PtMeasPar." + name + "(" +
             Number(value) + ")";
    sent = value;
  };
  add("Approach", approach, approach_);
  add("Search", search, search_);
  add("Retract", back_off_, retract_);
  if (props.empty()) return;
  try {
    client_.Call("SetProp(" + props + ")");
  } catch (const CommandError&) {
    // After a failure, all three values are forgotten so the next call sends them again.
    approach_.reset(), search_.reset(), retract_.reset();
    throw;
  }
}

// The touch starts where the probe stands: the nominal point lies a stroke
// ahead, the approach distance covers the whole stroke, and the surface
// normal points back against the direction of travel.
Vec3 IppMachine::Touch(Vec3 direction, double stroke, const std::string&) {
  // The start is read before SetProbing and before the cache is cleared, since the touch is aimed
  // from this position.
  const Vec3 start = Position();
  SetProbing(stroke, 0);
  const Vec3 nominal = start + stroke * direction;
  position_.reset();
  const auto items = client_.Call("PtMeas(" + Xyz(nominal) + ", IJK(" + Number(-direction.x) +
                                  ", " + Number(-direction.y) + ", " + Number(-direction.z) + "))");
  return Compensated(PointOf(items, "PtMeas"));
}

Vec3 IppMachine::ByHand(const std::string& prompt, HandPoint) {
  io_.Display((prompt.empty() ? std::string("Take a point") : prompt) + " (at the machine)");
  position_.reset();
  client_.Call("EnableUser()");
  std::vector<ipp::Value> event;
  try {
    // Waits up to the profile's operator timeout for the event. If the connection survived a
    // failure, DisableUser is still sent; a dropped connection gets no call, which would
    // reconnect.
    event = client_.WaitForEvent(static_cast<int>(profile_.link->operator_timeout_s * 1000),
                                 "a point taken by hand");
  } catch (const CommandError&) {
    if (client_.connected()) client_.Call("DisableUser()");
    throw;
  }
  client_.Call("DisableUser()");
  // A key press instead of a point is refused, naming the key, or "?" when the key is not a single
  // string argument.
  if (const ipp::Value* key = ipp::Find(event, "KeyPress")) {
    const std::string name = key->args.size() == 1 && key->args[0].kind == ipp::Value::Kind::kString
                                 ? key->args[0].text
                                 : "?";
    throw CommandError("the operator pressed the key \"" + name +
                       "\" at the machine instead of taking a point");
  }
  return Compensated(PointOf(event, "the point taken by hand"));
}

void IppMachine::TurnHead(double angle_a, double angle_b) {
  position_.reset();
  const auto& tools = profile_.link->tools;
  // An angle pair listed in the profile's tools selects that tool by name; any other pair turns
  // the head with GoTo.
  if (const auto it = tools.find({angle_a, angle_b}); it != tools.end()) {
    client_.Call("ChangeTool(" + ipp::Quoted(it->second) + ")");
  } else {
    client_.Call("GoTo(Tool.A(" + Number(angle_a) + "), Tool.B(" + Number(angle_b) + "))");
  }
  // The angles are read with Get, the way every server answers them.
  const auto items = client_.Call("Get(Tool.A(), Tool.B())");
  const auto a = ipp::NumberOf(items, "Tool.A"), b = ipp::NumberOf(items, "Tool.B");
  if (!a || !b)
    throw CommandError("the I++ DME server's answer to Get has no Tool.A() and Tool.B()");
  // The head must read back within 0.01 of each requested angle.
  if (std::fabs(*a - angle_a) > 0.01 || std::fabs(*b - angle_b) > 0.01)
    throw CommandError("the probe head stands at A" + common::ExactNumber(*a) + ", B" +
                       common::ExactNumber(*b) + ", not at A" + common::ExactNumber(angle_a) +
                       ", B" + common::ExactNumber(angle_b));
}

std::optional<Vec3> IppMachine::Qualify() {
  // Only a machine without DCC asks the operator to take the points; in both cases no point is
  // returned.
  if (!profile_.dcc)
    io_.Display("Take the calibration points on the reference sphere (at the machine)");
  position_.reset();
  client_.Call("ReQualify()");
  return std::nullopt;
}

// I++ DME gives no part temperature that every server answers; the
// profile may name the one read at the machine.
std::optional<double> IppMachine::PartTemperature(std::string& why) {
  if (profile_.link->part_temperature) return profile_.link->part_temperature;
  why =
      "the bar's temperature cannot be read over I++ DME: type it in, or set part_temperature "
      "under [link] in the machine profile";
  return std::nullopt;
}

// Goes through MoveTo, so the park position becomes the cached position.
void IppMachine::Park() { MoveTo(profile_.park, "MN"); }

bool IppMachine::CanWriteCorrection(std::string& why) const {
  why =
      "nothing is written: the controller's axis correction record cannot be written over I++ "
      "DME; enter the values at the controller itself";
  return false;
}

}  // namespace sim
