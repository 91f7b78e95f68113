/*
 * Interprets controller command lines against a Machine, which is by default a SimulatedMachine
 * built from the same profile. Execute sends lines starting with '~' to Dialogue, lines starting
 * with '#' to Parameter, and all others through a table of two-letter words to member handlers.
 * The handlers share state: frames_ (the current coordinate frame), the point register in replies_
 * rows 2 to 4 (kept in frame coordinates), current_ (the last element), buffer_, saved features
 * and frames, and the compensation sent to the machine. Each refusal throws CommandError through
 * Refuse. Moving() homes the machine before its first motion.
 */
#include "sim/controller.h"

#include <cmath>

#include "common/exact_number.h"
#include "sim/text_util.h"

namespace sim {

namespace {

// The parameter reads the controller answers.
const char* const kReads[] = {"%B6",  "%B68,2", ">RB7",  ">RA11", ">RA12", ">RA17", ">RE16",
                              ">RB6", ">RB8",   ">RB10", "%B88",  ">RE12", ">RB2"};

// Refusing throws, so any state a handler changed before the refusal stays changed.
[[noreturn]] void Refuse(const std::string& why) { throw CommandError(why); }

// Text with leading or trailing blanks is refused even when ParseNumber would accept it.
double Number(const std::string& text, const std::string& what) {
  const auto n = ParseNumber(text);
  if (!n || Trim(text) != text) Refuse(what + " is not a number: '" + text + "'");
  return *n;
}

// 'X', 'Y' and 'Z' map to 0, 1 and 2; lower-case letters are refused.
int AxisIndex(char letter) {
  if (letter < 'X' || letter > 'Z') Refuse(std::string("no axis '") + letter + "'");
  return letter - 'X';
}

// "@text@" or nothing; returns the text.
std::string EnclosedText(const std::string& a) {
  // An empty argument gives empty text, and "@@" does too; a lone "@" fails the size check.
  if (a.empty()) return "";
  if (a.size() < 2 || a.front() != '@' || a.back() != '@')
    Refuse("expected a text enclosed in '@': '" + a + "'");
  return a.substr(1, a.size() - 2);
}

// 1 to 16 characters of upper-case letters, digits or underscore.
bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 16) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

// Cells never set read as 0, so the register starts at the frame's origin.
double Replies::s(int row, int column) const {
  const auto it = table.find({row, column});
  return it == table.end() ? 0.0 : it->second;
}

// Delegates with a SimulatedMachine built from the same profile and io.
Controller::Controller(const MachineProfile& profile, ControllerIo& io)
    : Controller(profile, io, std::make_unique<SimulatedMachine>(profile, io)) {}

// simulated_ is non-null only when the machine is a SimulatedMachine, which MoveBar relies on.
// radius_ feeds the PR and NPR datums. A profile ">RB2" reply is applied as the starting
// correction; without one, no compensation is sent here.
Controller::Controller(const MachineProfile& profile, ControllerIo& io,
                       std::unique_ptr<Machine> machine)
    : profile_(profile),
      io_(io),
      machine_(std::move(machine)),
      simulated_(dynamic_cast<SimulatedMachine*>(machine_.get())),
      radius_(profile.tip_diameter / 2) {
  if (const auto it = profile_.replies.find(">RB2"); it != profile_.replies.end())
    SetCorrection(it->second);
}

std::int64_t Controller::TakeMachineTime() { return machine_->TakeMachineTime(); }

// homed_ is set only after Home returns, so if Home throws, the next motion command tries again.
Machine& Controller::Moving() {
  if (!homed_) {
    machine_->Home();
    homed_ = true;
  }
  return *machine_;
}

// Built once. IL, ME, IS and ZZ do nothing beyond refusing an argument.
const std::map<std::string, Controller::Handler>& Controller::Handlers() {
  static const std::map<std::string, Handler> handlers = {
      {"IL", &Controller::NoArgument}, {"ME", &Controller::NoArgument},
      {"IS", &Controller::NoArgument}, {"ZZ", &Controller::NoArgument},
      {"PM", &Controller::Display},    {"OW", &Controller::Ow},
      {"QU", &Controller::Qu},         {"AM", &Controller::Am},
      {"TC", &Controller::Tc},         {"MX", &Controller::Mx},
      {"MY", &Controller::My},         {"MZ", &Controller::Mz},
      {"MV", &Controller::Mv},         {"EX", &Controller::Ex},
      {"EY", &Controller::Ey},         {"EZ", &Controller::Ez},
      {"ES", &Controller::Es},         {"SF", &Controller::Sf},
      {"RF", &Controller::Rf},         {"SR", &Controller::Sr},
      {"RR", &Controller::Rr},         {"ST", &Controller::St},
      {"DF", &Controller::Df},         {"NO", &Controller::No},
      {"CB", &Controller::Cb},         {"BM", &Controller::Bm},
      {"BP", &Controller::Bp},         {"B2", &Controller::B2},
      {"LV", &Controller::Lv},         {"EO", &Controller::Eo},
      {"MO", &Controller::Mo},         {"XY", &Controller::Xy},
      {"YZ", &Controller::Yz},         {"ZX", &Controller::Zx},
      {"M9", &Controller::M9},         {"CF", &Controller::Cf},
      {"CH", &Controller::Ch},         {"MN", &Controller::Mn},
      {"AH", &Controller::Ah},         {"IT", &Controller::It},
      {"BO", &Controller::Bo},         {"OD", &Controller::Od},
  };
  return handlers;
}

// The word is everything before the first blank, and the argument is everything after it,
// untrimmed. For example, "MO 30" gives "MO" and "30", and "EX" gives an empty argument. A single
// trailing blank is refused.
void Controller::Execute(const std::string& line) {
  if (line.empty()) Refuse("empty command line");
  if (line[0] == '~') return Dialogue(line);
  if (line[0] == '#') return Parameter(line);
  const auto blank = line.find(' ');
  const std::string word = line.substr(0, blank);
  const std::string argument = blank == std::string::npos ? "" : line.substr(blank + 1);
  if (blank != std::string::npos && argument.empty()) Refuse("a blank with no argument");
  const auto it = Handlers().find(word);
  if (it == Handlers().end()) Refuse("unknown command '" + word + "'");
  (this->*(it->second))(argument);
}

// --- Operator dialogue and controller parameters -----------------------------

void Controller::Dialogue(const std::string& line) {
  // For example, "~E -14,B1" displays "Error -14 (B1): A block is already open". A number outside
  // the table is still shown, with "unknown error number".
  if (line.rfind("~E ", 0) == 0) {
    const auto comma = line.find(',');
    const auto number =
        comma == std::string::npos ? std::nullopt : ParseInteger(line.substr(3, comma - 3));
    if (!number) Refuse("expected ~E number,text");
    static const std::map<long long, std::string> texts = {
        {-11, "The skip file names no TYPE=EXECUTE or TYPE=SKIP line"},
        {-12, "A block name in the skip file is longer than 10 characters"},
        {-13, "The skip file cannot be opened or read"},
        {-14, "A block is already open"},
        {-15, "No block is open"},
        {-16, "A skip subsequence is already open"},
        {-17, "No skip subsequence is open"},
        {-18, "The block is not in the skip list"},
        {-19, "Too many blocks in the skip list"},
        {-20, "A control word is not allowed here"},
        {-21, "A control word has a wrong argument"},
    };
    const auto text = texts.find(*number);
    io_.Display("Error " + std::to_string(*number) + " (" + line.substr(comma + 1) +
                "): " + (text == texts.end() ? "unknown error number" : text->second));
    return;
  }
  // The text between the '@'s, where line[1] picks the dialogue kind. A single blank stands for
  // empty text, and " text\r" loses its leading blank and trailing carriage return.
  if (line.size() < 4 || line[2] != '@' || line.back() != '@')
    Refuse("expected ~n@text@: '" + line + "'");
  std::string text = line.substr(3, line.size() - 4);
  if (text == " ") {
    text.clear();
  } else if (text.size() >= 2 && text.front() == ' ' && text.back() == '\r') {
    text = text.substr(1, text.size() - 2);  // the second form
  }
  // Answers to kinds 2 and 5 go to s0d and those to kinds 3 and 4 go to s7; 3 and 4 differ only in
  // the flag passed to AskNumber.
  switch (line[1]) {
    case '1':
      return io_.Display(text);
    case '7':
      return io_.Report(text);
    case '2':
      replies_.s0d = io_.AskText(text);
      return;
    case '5':
      replies_.s0d = io_.AskYesNo(text);
      return;
    case '3':
      replies_.s7 = io_.AskNumber(text, true);
      return;
    case '4':
      replies_.s7 = io_.AskNumber(text, false);
      return;
    default:
      Refuse("unknown dialogue command '" + line.substr(0, 2) + "'");
  }
}

// For example, "#>SB2,1.00001,1,1" stores ">1.00001,1,1", so that it reads back like a profile
// reply, and sets the X factor to 1.00001. The machine must allow writing first. Reads must match
// a kReads entry exactly. ">RB2" answers the current correction, and other reads answer the
// profile's reply, or an empty text when the profile has none.
void Controller::Parameter(const std::string& line) {
  const std::string key = line.substr(1);
  if (key.rfind(">SB2,", 0) == 0) {
    const auto values = Split(key.substr(5), ',');
    if (values.size() != 3 && values.size() != 5) Refuse("#>SB2 takes three or five values");
    for (const auto& v : values)
      if (!ParseNumber(v)) Refuse("#>SB2 value is not a number: '" + v + "'");
    if (std::string why; !machine_->CanWriteCorrection(why)) Refuse(why);
    SetCorrection(">" + key.substr(5));
    return;
  }
  for (const char* read : kReads) {
    if (key != read) continue;
    if (key == ">RB2") {
      replies_.s0d = correction_.value_or("");
    } else {
      const auto it = profile_.replies.find(key);
      replies_.s0d = it == profile_.replies.end() ? "" : it->second;
    }
    return;
  }
  Refuse("unknown controller parameter '" + line + "'");
}

// The record's first three values are the scale factors of X, Y and Z, taken
// as written (the fourth and fifth, which belong with Y, act on nothing
// here). The reply's leading ">" is not part of the first value. A value
// that is missing or not a plain number corrects nothing on its axis, and no
// record at all corrects nothing.
void Controller::SetCorrection(const std::optional<std::string>& record) {
  correction_ = record;
  // Factors reset to 1 first so that an axis whose value is missing or unparsable drops any
  // earlier factor.
  compensation_.factors = {1, 1, 1};
  if (record) {
    const std::string values =
        !record->empty() && record->front() == '>' ? record->substr(1) : *record;
    const auto fields = Split(values, ',');
    for (std::size_t axis = 0; axis < 3 && axis < fields.size(); ++axis)
      if (const auto factor = ParseNumber(fields[axis])) compensation_.factors[axis] = *factor;
  }
  // Sent even with no record. compensation_ also carries IT's coefficient and temperature, which
  // stay as they were, so both go together.
  machine_->SetCompensation(compensation_);
}

// --- Points, moves and the point register --------------------------------------

Vec3 Controller::RegisterPoint() const {
  // The register holds frame coordinates; this turns them back into machine coordinates.
  return frames_.frame().ToMachine({replies_.s(2, 0), replies_.s(3, 0), replies_.s(4, 0)});
}

// Stores the frame coordinates of a machine point in rows 2 to 4 of column 0.
void Controller::SetRegister(Vec3 machine) {
  const Vec3 l = frames_.frame().ToFrame(machine);
  for (int axis = 0; axis < 3; ++axis) replies_.set_s(2 + axis, 0, l[axis]);
}

// Only the last two measured points are kept, as EO's fallback line.
void Controller::TakePoint(Vec3 m) {
  SetRegister(m);
  recent_points_.push_back(m);
  if (recent_points_.size() > 2) recent_points_.pop_front();
  current_ = {Element::Kind::kPoint, {m}};
}

// Keeps the register on the same physical point: the point is read in machine coordinates before
// the change and re-expressed in the new frame after it. Without this, the old frame's numbers
// would be read in the new frame. If the change throws, the register is untouched.
template <typename Change>
void Controller::ChangeFrame(Change change) {
  const Vec3 point = RegisterPoint();
  change();
  SetRegister(point);
}

void Controller::ByHand(const std::string& prompt) {
  TakePoint(machine_->ByHand(prompt, HandPoint::kAny));
}

void Controller::NoArgument(const std::string& a) {
  if (!a.empty()) Refuse("this command takes no argument");
}

void Controller::Display(const std::string& a) { io_.Display(EnclosedText(a)); }

void Controller::Ow(const std::string& a) { io_.OperatorWait(EnclosedText(a)); }

void Controller::Qu(const std::string& a) { ByHand(EnclosedText(a)); }

// Starts from the current position in frame coordinates, so unnamed axes stay put. For example,
// "XI10,Y0" from (3, 4, 5) targets (13, 0, 5). Each axis may be named once.
void Controller::Am(const std::string& a) {
  if (!profile_.dcc) Refuse("AM needs a motor-driven machine");
  Machine& machine = Moving();
  Vec3 target = frames_.frame().ToFrame(machine.Position());
  std::array<bool, 3> seen{};
  for (const auto& item : Split(a, ',')) {
    if (item.size() < 2) Refuse("expected axis and position: '" + item + "'");
    const int axis = AxisIndex(item[0]);
    if (seen[axis]) Refuse("an axis named twice");
    seen[axis] = true;
    const bool incremental = item[1] == 'I';
    const double value = Number(item.substr(incremental ? 2 : 1), "a position");
    target[axis] = incremental ? target[axis] + value : value;
  }
  machine.MoveTo(frames_.frame().ToMachine(target), "AM " + a);
}

// For example, "XI-5" touches 5 mm along the frame's -X axis, not the machine's. A manual machine
// asks the operator for the point instead, after the same checks.
void Controller::Tc(const std::string& a) {
  if (a.size() < 3 || a[1] != 'I') Refuse("expected TC axis, I and a distance: '" + a + "'");
  const int axis = AxisIndex(a[0]);
  const double distance = Number(a.substr(2), "a distance");
  if (distance == 0) Refuse("a touch needs a distance");
  if (!profile_.dcc) return ByHand("Take a point (TC " + a + ")");
  const Vec3 direction = (distance > 0 ? 1.0 : -1.0) * frames_.frame().axes[axis];
  TakePoint(Moving().Touch(direction, std::fabs(distance), "TC " + a));
}

// Only a simulated machine can move its bar.
bool Controller::MoveBar(int face, int to, std::string& done, std::string& why) {
  if (!simulated_) {
    why = "the bar lies on a real machine: move it by hand";
    return false;
  }
  return simulated_->MoveBar(face, to, done, why);
}

// --- Datums and frames --------------------------------------------------------

void Controller::Datum(int axis, const std::string& a) {
  // PR and NPR use plus or minus the tip radius, for example 1 mm for a 2 mm tip. The value
  // becomes the register point's coordinate on that axis.
  double value;
  if (a == "PR") {
    value = radius_;
  } else if (a == "NPR") {
    value = -radius_;
  } else {
    value = Number(a, "a datum value");
  }
  const Vec3 point = RegisterPoint();
  ChangeFrame([&] { frames_.SetDatum(axis, point, value); });
}

void Controller::Mv(const std::string& a) {
  const auto items = Split(a, ',');
  if (items.size() != 3) Refuse("MV takes three values");
  // Each axis is a separate frame change in order X, Y, Z, so a bad third value is refused after X
  // and Y are already set.
  for (int axis = 0; axis < 3; ++axis) Datum(axis, items[static_cast<std::size_t>(axis)]);
}

void Controller::Ex(const std::string& a) {
  NoArgument(a);
  Datum(0, "0");
}
void Controller::Ey(const std::string& a) {
  NoArgument(a);
  Datum(1, "0");
}
void Controller::Ez(const std::string& a) {
  NoArgument(a);
  Datum(2, "0");
}

// The frame's origin moves to the register point, and the new origin becomes the current element.
void Controller::Es(const std::string& a) {
  NoArgument(a);
  const Vec3 point = RegisterPoint();
  ChangeFrame([&] { frames_.Establish(point); });
  current_ = {Element::Kind::kDatum, {frames_.frame().origin}};
}

void Controller::Sf(const std::string& a) {
  // This test comes first, so a name such as "SP1" is taken as a calibration and can never be
  // saved.
  if (a.rfind("SP", 0) == 0 && a.size() > 2 && ParseNumber(a.substr(2)))
    return Calibrate(a.substr(2));  // probe calibration on the sphere
  if (!ValidName(a)) Refuse("not a feature name: '" + a + "'");
  if (current_.kind == Element::Kind::kNone) Refuse("nothing to save");
  // Saving under an existing name replaces that feature.
  features_[a] = current_;
}

// A point goes back into the register, a datum moves the frame origin, and lines and planes only
// become current again.
void Controller::Rf(const std::string& a) {
  const auto it = features_.find(a);
  if (it == features_.end()) Refuse("no feature saved as '" + a + "'");
  const Element& e = it->second;
  switch (e.kind) {
    case Element::Kind::kPoint:
      SetRegister(e.points[0]);
      break;
    case Element::Kind::kDatum:
      ChangeFrame([&] { frames_.RestoreOrigin(e.points[0]); });
      break;
    default:
      break;
  }
  current_ = e;
}

void Controller::Sr(const std::string& a) {
  const auto n = ParseInteger(a);
  if (!n || *n < 0 || *n > 99 || Trim(a) != a) Refuse("expected a frame number 0 to 99");
  // Saving to a number already in use replaces that frame.
  saved_frames_[*n] = frames_.frame();
}

void Controller::Rr(const std::string& a) {
  const auto n = ParseInteger(a);
  if (!n || Trim(a) != a) Refuse("expected a frame number");
  const auto it = saved_frames_.find(*n);
  if (it == saved_frames_.end()) Refuse("no frame saved as " + a);
  ChangeFrame([&] { frames_.Restore(it->second); });
}

// Sets the register without measuring, so the point does not join the two recent points EO uses.
void Controller::St(const std::string& a) {
  const auto items = Split(a, ',');
  if (items.size() != 3) Refuse("ST takes three coordinates");
  Vec3 l;
  for (int axis = 0; axis < 3; ++axis)
    l[axis] = Number(items[static_cast<std::size_t>(axis)], "a coordinate");
  const Vec3 m = frames_.frame().ToMachine(l);
  SetRegister(m);
  current_ = {Element::Kind::kPoint, {m}};
}

void Controller::Df(const std::string& a) {
  NoArgument(a);
  current_ = {Element::Kind::kDatum, {frames_.frame().origin}};
}

void Controller::No(const std::string& a) {
  NoArgument(a);
  ChangeFrame([&] { frames_.ResetAxes(); });
}

void Controller::Cb(const std::string& a) {
  NoArgument(a);
  buffer_.clear();
}

void Controller::Bm(const std::string& a) {
  NoArgument(a);
  // At most 50 points.
  if (buffer_.size() >= 50) Refuse("the point buffer is full");
  buffer_.push_back(RegisterPoint());
}

// Uses every buffered point and leaves the buffer as it is; "OFF" is taken like no argument.
void Controller::Bp(const std::string& a) {
  if (!a.empty() && a != "OFF") Refuse("expected BP or BP OFF");
  if (buffer_.size() < 3) Refuse("a plane needs three buffered points");
  current_ = {Element::Kind::kPlane, buffer_};
}

void Controller::B2(const std::string& a) {
  if (!a.empty() && a != "OFF") Refuse("expected B2 or B2 OFF");
  if (buffer_.size() < 2) Refuse("a line needs two buffered points");
  current_ = {Element::Kind::kLine, buffer_};
}

// For example, "-Z" levels with the axis flipped; a bare letter or "+" does not flip it.
void Controller::Lv(const std::string& a) {
  std::string t = a;
  bool flip = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    flip = t[0] == '-';
    t.erase(0, 1);
  }
  if (t.size() != 1) Refuse("expected LV and an axis");
  const int axis = AxisIndex(t[0]);
  if (current_.kind != Element::Kind::kPlane) Refuse("no plane to level on");
  bool ok = true;
  ChangeFrame([&] { ok = frames_.Level(axis, flip, current_.points); });
  if (!ok) Refuse("the plane points do not span a plane");
}

// Falls back to the last measured points, of which there may be fewer than two, in which case
// Orient fails and the command is refused.
void Controller::Eo(const std::string& a) {
  NoArgument(a);
  std::vector<Vec3> line;
  if (current_.kind == Element::Kind::kLine) {
    line = current_.points;
  } else {
    line.assign(recent_points_.begin(), recent_points_.end());
  }
  bool ok = true;
  ChangeFrame([&] { ok = frames_.Orient(line); });
  if (!ok) Refuse("no line to orient on");
}

void Controller::Mo(const std::string& a) {
  const double degrees = Number(a, "an angle");
  ChangeFrame([&] { frames_.Rotate(degrees); });
}

// The number is the index of the axis normal to the chosen plane.
void Controller::Xy(const std::string& a) {
  NoArgument(a);
  frames_.SetWorkPlane(2);
}
void Controller::Yz(const std::string& a) {
  NoArgument(a);
  frames_.SetWorkPlane(0);
}
void Controller::Zx(const std::string& a) {
  NoArgument(a);
  frames_.SetWorkPlane(1);
}

// --- Probe head, calibration and machine settings -------------------------------

void Controller::M9(const std::string& a) {
  const auto items = Split(a, ',');
  if (items.size() != 2 || items[0].size() < 2 || items[0][0] != 'A' || items[1].size() < 2 ||
      items[1][0] != 'B')
    Refuse("expected M9 A<angle>,B<angle>");
  const double angle_a = Number(items[0].substr(1), "the A angle");
  const double angle_b = Number(items[1].substr(1), "the B angle");
  if (angle_a < 0 || angle_a > 105) Refuse("the A angle must lie from 0 to 105 degrees");
  if (angle_b < -180 || angle_b > 180) Refuse("the B angle must lie from -180 to 180 degrees");
  Moving().TurnHead(angle_a, angle_b);
  head_angles_ = {angle_a, angle_b};
}

// For example, "FXOF,19.05" and "SPOF19.05" both give "19.05".
void Controller::Cf(const std::string& a) {
  std::string diameter;
  if (a.rfind("FXOF,", 0) == 0) {
    diameter = a.substr(5);
  } else if (a.rfind("FX,", 0) == 0) {
    diameter = a.substr(3);
  } else if (a.rfind("SPOF", 0) == 0) {
    diameter = a.substr(4);
  } else {
    Refuse("expected CF FXOF,, CF FX, or CF SPOF and a diameter");
  }
  Calibrate(diameter);
}

// The probe is calibrated on the reference sphere only with the sphere's own
// diameter (to the micrometre): another one would calibrate it wrongly.
void Controller::Calibrate(const std::string& diameter) {
  // 0.0005 mm tolerance; calibrations_ counts only accepted calibrations.
  const double d = Number(diameter, "a sphere diameter");
  if (std::fabs(d - profile_.sphere_diameter) > 0.0005)
    Refuse("the reference sphere measures " + common::ExactNumber(profile_.sphere_diameter) +
           " mm, not " + diameter);
  ++calibrations_;
}

void Controller::Ch(const std::string& a) {
  NoArgument(a);
  // No point is taken when Qualify gives none.
  if (const auto point = Moving().Qualify()) TakePoint(*point);
}

void Controller::Mn(const std::string& a) {
  NoArgument(a);
  // A manual machine is neither homed nor parked.
  if (profile_.dcc) Moving().Park();
}

void Controller::Ah(const std::string& a) {
  NoArgument(a);
  if (!profile_.dcc) Refuse("AH needs a motor-driven machine");
  Moving().Qualify();
}

// Without a second value, the temperature is read from the machine. The result is sent together
// with the current correction factors.
void Controller::It(const std::string& a) {
  const auto items = Split(a, ',');
  if (items.size() > 2) Refuse("expected IT coefficient[,temperature]");
  const double coefficient = Number(items[0], "an expansion coefficient");
  double temperature;
  if (items.size() == 2) {
    temperature = Number(items[1], "a temperature");
  } else {
    std::string why;
    const auto read = machine_->PartTemperature(why);
    if (!read) Refuse(why);
    temperature = *read;
  }
  if (temperature < -50 || temperature > 100) Refuse("a part temperature out of range");
  compensation_.coefficient_ppm = coefficient;
  compensation_.part_temperature = temperature;
  machine_->SetCompensation(compensation_);
}

// Limited to 0 to 50 mm and passed to the machine.
void Controller::Bo(const std::string& a) {
  back_off_ = Number(a, "a back-off distance");
  if (back_off_ < 0 || back_off_ > 50) Refuse("a back-off distance must lie from 0 to 50 mm");
  machine_->SetBackOff(back_off_);
}

// Only stored here; nothing is sent to the machine.
void Controller::Od(const std::string& a) {
  overtravel_ = Number(a, "an overtravel distance");
  if (overtravel_ < 0 || overtravel_ > 50) Refuse("an overtravel must lie from 0 to 50 mm");
}

}  // namespace sim
