/*
 * Turns each parsed I++ command into reply lines while driving a SimulatedMachine. Handle parses a
 * line, answers "&", and dispatches through Run to the per-command methods. Any of these reports a
 * fault by calling Refuse, which throws a Failure that Handle turns into an error line. Session,
 * homing, error state, probing distances, the current tool and head angles live in the server
 * across clients, apart from what NewClient resets. Events gathered while a command runs, such as
 * a point by hand, are sent only after that command's own replies.
 */
#include "sim/ipp_server.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "sim/text_util.h"

namespace sim {

namespace {

using ipp::Number;
using ipp::Value;

// For the point (1, 2.5, 0) this gives "X(1), Y(2.5), Z(0)".
std::string Xyz(Vec3 p) {
  return "X(" + Number(p.x) + "), Y(" + Number(p.y) + "), Z(" + Number(p.z) + ")";
}

bool NoArgs(const ipp::Command& c) { return c.args.empty(); }

// The one number of an argument such as "X(12.5)"; nullopt otherwise.
std::optional<double> One(const Value& v) {
  // "X(12.5)" gives 12.5; a bare name, a string or "X(1, 2)" give nullopt.
  if (v.kind != Value::Kind::kCall || v.args.size() != 1 || v.args[0].kind != Value::Kind::kNumber)
    return std::nullopt;
  return v.args[0].number;
}

// The string of the only argument of `c`.
std::optional<std::string> OnlyString(const ipp::Command& c) {
  if (c.args.size() != 1 || c.args[0].kind != Value::Kind::kString) return std::nullopt;
  return c.args[0].text;
}

}  // namespace

IppServer::IppServer(const MachineProfile& profile, ControllerIo& operator_io,
                     IppServerOptions options)
    : profile_(profile), machine_(profile, operator_io), options_(std::move(options)) {
  // With no tools given, "Probe1" at A0, B0 is used.
  if (options_.tools.empty()) options_.tools["Probe1"] = {0, 0};
  // std::map keeps its keys sorted, so the alphabetically first tool is current at the start.
  tool_ = options_.tools.begin()->first;
  angles_ = options_.tools.begin()->second;
  if (!options_.sleep)
    options_.sleep = [](std::int64_t ms) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
  // The machine's back-off follows the retract distance from the start: 2 until SetProp changes
  // it.
  machine_.SetBackOff(retract_);
}

// Homing, tool, head angles and probe distances are kept, so a second client finds the machine as
// the first one left it.
void IppServer::NewClient() {
  session_ = false;
  ended_ = false;
  error_state_ = false;
  user_enabled_ = false;
  events_.clear();
}

// Never returns: the throw unwinds to Handle's catch, so code after a call runs only when nothing
// was refused.
void IppServer::Refuse(int severity, const char* number, const std::string& command,
                       const std::string& text) {
  throw Failure{{severity, number, command, text}};
}

std::vector<std::string> IppServer::Malformed(const std::string& fault) {
  // The line's tag cannot be trusted, so the error goes out under "00000" with severity 3.
  const ipp::ErrorInfo e{3, "0008", "", "Protocol error: " + fault};
  error_state_ = true;
  last_error_ = e.text;
  return {"00000 ! " + ipp::ErrorItem(e)};
}

std::vector<std::string> IppServer::Handle(const std::string& line) {
  std::string why, number;
  const auto command = ipp::ParseCommand(line, why, &number);
  if (!command) {
    // The faulty line's own tag is echoed when it is valid and not the event tag; otherwise
    // "00000" is used.
    const std::string tag = line.substr(0, 5);
    // Byte and syntax faults (0007, 0008) get severity 3; tag faults (0001, 0002) get severity 2.
    const int severity = number == "0007" || number == "0008" ? 3 : 2;
    const ipp::ErrorInfo e{severity, number, "", why};
    error_state_ = true;
    last_error_ = why;
    return {(ipp::ValidTag(tag) && tag != ipp::kEventTag ? tag : "00000") + " ! " +
            ipp::ErrorItem(e)};
  }
  // Every parsed command is acknowledged before it runs, so even a refused one answers "&" and
  // then "!".
  std::vector<std::string> out{command->tag + " &"};
  try {
    const bool fast = command->tag[0] == 'E';
    // In error state only fast commands and ClearAllErrors get through; e.g. "00003 GoTo(X(1))"
    // answers "&" and then Error(2, 0514, ...).
    if (error_state_ && !fast && command->name != "ClearAllErrors")
      Refuse(2, "0514", command->name, "Use ClearAllErrors to continue");
    for (const Items& items : Run(*command)) {
      std::string data;
      // Each Items becomes one data line, with its items joined by ", ".
      for (const auto& item : items) data += (data.empty() ? "" : ", ") + item;
      out.push_back(command->tag + " # " + data);
    }
    out.push_back(command->tag + " %");
  } catch (const Failure& f) {
    // Severities 0 and 1 are warnings: the command still completes with "%", and the error state
    // is left as it is.
    if (f.error.severity >= 2) error_state_ = true;
    last_error_ = f.error.text;
    out.push_back(command->tag + " ! " + ipp::ErrorItem(f.error));
    if (f.error.severity < 2) out.push_back(command->tag + " %");
  }
  // Events come after the command's last line and are then cleared, so each one is sent once.
  out.insert(out.end(), events_.begin(), events_.end());
  events_.clear();
  return out;
}

std::vector<IppServer::Items> IppServer::Run(const ipp::Command& c) {
  const std::string& n = c.name;
  // Rejects any argument with 0502; in the comma expressions below it throws before a result is
  // built.
  auto plain = [&] {
    if (!NoArgs(c)) Refuse(3, "0502", n, "Incorrect arguments: " + n + " takes none");
  };
  // The two fast commands are answered before the session check, so they work with no session
  // open; every other E-tag command is unsupported.
  if (n == "GetErrStatusE") {
    plain();
    return {{std::string("ErrStatus(") + (error_state_ ? "1" : "0") + ")"}};
  }
  if (n == "AbortE") return plain(), std::vector<Items>{};
  if (c.tag[0] == 'E') Refuse(3, "0501", n, "Unsupported command");
  if (n == "StartSession") {
    plain();
    if (session_) Refuse(3, "0508", n, "Bad context: a session is already open");
    session_ = true;
    return {};
  }
  // Every command from here on needs an open session, ClearAllErrors included.
  if (!session_) Refuse(3, "0508", n, "Bad context: no session (StartSession() first)");
  if (n == "EndSession") {
    plain();
    session_ = false;
    ended_ = true;
    return {};
  }
  if (n == "ClearAllErrors") return plain(), error_state_ = false, std::vector<Items>{};
  if (n == "GetErrorInfo") return {{"ErrorInfo(" + ipp::Quoted(last_error_) + ")"}};
  if (n == "GetMachineClass") return plain(), std::vector<Items>{{"GetMachineClass(CartCMM)"}};
  if (n == "IsHomed") return plain(), std::vector<Items>{{homed_ ? "IsHomed(1)" : "IsHomed(0)"}};
  if (n == "Home") {
    plain();
    homed_ = true;
    return {};
  }
  if (n == "SetCoordSystem") {
    if (c.args.size() != 1 || c.args[0].kind != Value::Kind::kName)
      Refuse(3, "0502", n, "Incorrect arguments");
    if (c.args[0].text != "MachineCsy")
      Refuse(3, "0506", n, "Argument not supported: only MachineCsy");
    return {};
  }
  if (n == "GoTo") return GoTo(c);
  if (n == "PtMeas") return PtMeas(c);
  if (n == "SetProp") return SetProp(c);
  if (n == "Get") return Get(c);
  if (n == "EnumTools") {
    plain();
    std::vector<Items> out;
    // Gives one data line per tool, in the map's name order.
    for (const auto& [name, angles] : options_.tools) out.push_back({ipp::Quoted(name)});
    return out;
  }
  // FindTool only checks that the tool exists; ChangeTool also needs homing and turns the head to
  // the tool's angles before making it current.
  if (n == "FindTool" || n == "ChangeTool") {
    const auto name = OnlyString(c);
    if (!name) Refuse(3, "0502", n, "Incorrect arguments: a tool name in quotes");
    const auto it = options_.tools.find(*name);
    if (it == options_.tools.end()) Refuse(3, "1502", n, "Tool not found: " + *name);
    if (n == "ChangeTool") {
      NeedHomed(n);
      TurnHead(it->second.first, it->second.second, n);
      tool_ = *name;
    }
    return {};
  }
  if (n == "ReQualify") {
    plain();
    NeedHomed(n);
    machine_.Qualify();
    PassMachineTime();
    return {};
  }
  // The command completes only after the operator has taken a point or pressed a key; the result
  // goes out as an event.
  if (n == "EnableUser") {
    plain();
    user_enabled_ = true;
    return ByHand(n, HandPoint::kAny);
  }
  if (n == "DisableUser") {
    plain();
    user_enabled_ = false;
    return {};
  }
  // Refuse throws, so Run never falls off its end.
  Refuse(3, "0501", n, "Unsupported command");
}

void IppServer::NeedHomed(const std::string& command) {
  if (!homed_) Refuse(2, "0507", command, "Machine not homed");
}

void IppServer::PassMachineTime() {
  // Sleeps for the time the machine reports, only when take_machine_time is set and that time is
  // positive.
  const std::int64_t ms = machine_.TakeMachineTime();
  if (options_.take_machine_time && ms > 0) options_.sleep(ms);
}

void IppServer::Move(Vec3 target, const std::string& command) {
  try {
    machine_.MoveTo(target, command);
  } catch (const CommandError& e) {
    const std::string what = e.what();
    // A CommandError whose text starts with "collision" becomes 2504 at severity 2; any other
    // becomes 1008 at severity 3. Time passes only after a successful move.
    if (what.rfind("collision", 0) == 0) Refuse(2, "2504", command, "Collision: " + what);
    Refuse(3, "1008", command, "Target position out of machine volume: " + what);
  }
  PassMachineTime();
}

void IppServer::TurnHead(double a, double b, const std::string& command) {
  // A must lie in [0, 105] and B in [-180, 180]; angles_ changes only after the machine has
  // turned.
  if (a < 0 || a > 105 || b < -180 || b > 180)
    Refuse(3, "2505", command, "Specified angle out of range");
  machine_.TurnHead(a, b);
  angles_ = {a, b};
  PassMachineTime();
}

std::vector<IppServer::Items> IppServer::GoTo(const ipp::Command& c) {
  NeedHomed(c.name);
  // Starting from the current position leaves unnamed axes where they are: at (5, 5, 5),
  // GoTo(Z(50)) targets (5, 5, 50).
  Vec3 target = machine_.Position();
  std::optional<double> a, b;
  bool any = false;
  for (const Value& v : c.args) {
    const auto value = One(v);
    // Each argument must be a call with one number, so a bare "X" fails with 0502 before its name
    // is looked at.
    if (!value) Refuse(3, "0502", c.name, "Incorrect arguments: " + ipp::Format(v));
    if (v.text == "X" || v.text == "Y" || v.text == "Z") {
      // 'X', 'Y' and 'Z' minus 'X' give the indices 0, 1 and 2; a repeated axis keeps its last
      // value.
      target[v.text[0] - 'X'] = *value;
    } else if (v.text == "Tool.A") {
      a = value;
    } else if (v.text == "Tool.B") {
      b = value;
    } else {
      Refuse(3, "0505", c.name, "Argument not recognized: " + v.text);
    }
    any = true;
  }
  if (!any) Refuse(3, "0502", c.name, "Incorrect arguments: no target");
  // The head turns before the move, and an angle that is not given keeps its current value.
  if (a || b) TurnHead(a.value_or(angles_.first), b.value_or(angles_.second), c.name);
  // A target equal to the current position causes no move and no machine time.
  if (Norm(target - machine_.Position()) > 0) Move(target, c.name);
  return {};
}

// The probe goes to the approach point (the nominal point plus the
// approach distance along the normal), then probes against the normal until
// it touches, at most the search distance beyond the nominal point, and
// backs off by the retract distance.
std::vector<IppServer::Items> IppServer::PtMeas(const ipp::Command& c) {
  NeedHomed(c.name);
  std::optional<double> x, y, z;
  std::optional<Vec3> ijk;
  for (const Value& v : c.args) {
    // IJK is the only three-number argument; anything else must be a one-number X, Y or Z call.
    if (v.kind == Value::Kind::kCall && v.text == "IJK" && v.args.size() == 3 &&
        v.args[0].kind == Value::Kind::kNumber && v.args[1].kind == Value::Kind::kNumber &&
        v.args[2].kind == Value::Kind::kNumber) {
      ijk = Vec3{v.args[0].number, v.args[1].number, v.args[2].number};
      continue;
    }
    const auto value = One(v);
    if (value && v.text == "X")
      x = value;
    else if (value && v.text == "Y")
      y = value;
    else if (value && v.text == "Z")
      z = value;
    else
      Refuse(3, "0502", c.name, "Incorrect arguments: " + ipp::Format(v));
  }
  if (!x || !y || !z || !ijk) Refuse(3, "0502", c.name, "Incorrect arguments: X, Y, Z and IJK");
  // A normal shorter than 1e-9 cannot be normalized, so it is refused with severity 2.
  if (Norm(*ijk) < 1e-9) Refuse(2, "1010", c.name, "Vector has no norm");
  const Vec3 normal = Normalized(*ijk);
  const Vec3 nominal{*x, *y, *z};
  // Example: nominal (10, 0, 0) with IJK(2, 0, 0) and approach 2 gives normal (1, 0, 0) and
  // approach point (12, 0, 0). The touch then runs along (-1, 0, 0) for at most 4 with the default
  // search of 2, reaching x = 8 at most.
  const Vec3 approach = nominal + approach_ * normal;
  // When the probe is already at the approach point within 1e-9, the move is skipped.
  if (Norm(approach - machine_.Position()) > 1e-9) Move(approach, c.name);
  Vec3 point;
  try {
    point = machine_.Touch(-1.0 * normal, approach_ + search_, c.name);
  } catch (const CommandError& e) {
    const std::string what = e.what();
    // A collision is 2504, as in Move; no touch within the distance is 1006; both are severity 2.
    if (what.rfind("collision", 0) == 0) Refuse(2, "2504", c.name, "Collision: " + what);
    Refuse(2, "1006", c.name, "Surface not found: " + what);
  }
  PassMachineTime();
  // Returns one data line with the touched point's X, Y and Z.
  return {
      {"X(" + Number(point.x) + ")", "Y(" + Number(point.y) + ")", "Z(" + Number(point.z) + ")"}};
}

// Out-of-range values are clamped, with a warning.
std::vector<IppServer::Items> IppServer::SetProp(const ipp::Command& c) {
  std::string clamped;
  for (const Value& v : c.args) {
    const auto value = One(v);
    double* target = nullptr;
    // The default range of 0 to 50 applies to Retract; Approach and Search allow up to 500.
    double low = 0, high = 50;
    if (v.text == "Tool.PtMeasPar.Approach") {
      target = &approach_;
      high = 500;
    } else if (v.text == "Tool.PtMeasPar.Search") {
      target = &search_;
      high = 500;
    } else if (v.text == "Tool.PtMeasPar.Retract") {
      target = &retract_;
    } else if (v.text == "Tool.PtMeasPar.Speed" || v.text == "Tool.GoToPar.Speed") {
      // Speeds only need to be positive numbers and are not stored.
      if (!value || *value <= 0) Refuse(3, "0509", c.name, "Bad argument: " + ipp::Format(v));
      continue;  // the simulated machine's time per move does not depend on it
    } else {
      Refuse(3, "0510", c.name, "Bad property: " + ipp::Format(v));
    }
    // An unknown property fails with 0510 above; a known one without a one-number call fails with
    // 0509 here.
    if (!value) Refuse(3, "0509", c.name, "Bad argument: " + ipp::Format(v));
    *target = std::clamp(*value, low, high);
    // Retract(80) stores 50 and names Tool.PtMeasPar.Retract in the warning. Values are stored as
    // each argument is read, so a later refused argument leaves earlier ones set.
    if (*target != *value) clamped += (clamped.empty() ? "" : ", ") + v.text;
  }
  // The back-off is updated before the clamp warning is thrown, so a clamped retract still takes
  // effect.
  machine_.SetBackOff(retract_);
  if (!clamped.empty()) Refuse(1, "0504", c.name, "Argument out of range, clamped: " + clamped);
  return {};
}

std::vector<IppServer::Items> IppServer::Get(const ipp::Command& c) {
  Items items;
  const Vec3 p = machine_.Position();
  for (const Value& v : c.args) {
    // Each wanted value must be an empty call, e.g. Get(X(), Tool.A()); all of them are answered
    // in one data line, in request order.
    if (v.kind != Value::Kind::kCall || !v.args.empty())
      Refuse(3, "0502", c.name, "Incorrect arguments: " + ipp::Format(v));
    if (v.text == "X" || v.text == "Y" || v.text == "Z") {
      // As in GoTo, the axis letter minus 'X' gives the index.
      items.push_back(v.text + "(" + Number(p[v.text[0] - 'X']) + ")");
    } else if (v.text == "Tool.A" || v.text == "Tool.B") {
      items.push_back(v.text + "(" + Number(v.text == "Tool.A" ? angles_.first : angles_.second) +
                      ")");
    } else {
      Refuse(3, "0505", c.name, "Argument not recognized: " + v.text);
    }
  }
  // "Get()" with no arguments is refused.
  if (items.empty()) Refuse(3, "0502", c.name, "Incorrect arguments: nothing to get");
  return {items};
}

// The operator takes a point by hand (or presses a key); it goes to the
// client as an event once the command is complete.
std::vector<IppServer::Items> IppServer::ByHand(const std::string&, HandPoint what) {
  try {
    // Instead of returning a point, this may throw KeyPressed from the operator's console.
    const Vec3 p = machine_.ByHand("Take a point by hand for the client", what);
    // The event reads e.g. "E0000 # X(1), Y(2), Z(3)" and is sent by Handle after the command's
    // "%".
    events_.push_back(std::string(ipp::kEventTag) + " # " + Xyz(p));
  } catch (const KeyPressed& key) {
    events_.push_back(std::string(ipp::kEventTag) + " # KeyPress(" + ipp::Quoted(key.name) + ")");
  }
  return {};
}

}  // namespace sim
