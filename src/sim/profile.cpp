/*
 * Turns profile text into a MachineProfile, and finds a profile by built-in name or by file path.
 * Parser reads the text line by line: blanks and "#" or ";" comments are skipped, and "[section]"
 * sets a lower-cased section. Each "key = value" goes through Set to a setter for that section,
 * which parses and range-checks the value and fails naming the current line. The line where each
 * key was last set is recorded, so the whole-profile checks that run after the text can still name
 * a line. FindProfile turns any parse error into its reason string.
 */
#include "sim/profile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "sim/builtin_profiles.h"
#include "sim/text_util.h"

namespace sim {

double AxisErrorMap::ErrorAt(double mm) const {
  // The scale term, in um. For example, 5 um/m at 400 mm gives 2 um.
  double um = scale_um_per_m * mm / 1000.0;
  if (!table.empty()) {
    // Outside the table, the end values are held constant.
    if (mm <= table.front().first) {
      um += table.front().second;
    } else if (mm >= table.back().first) {
      um += table.back().second;
    } else {
      // mm lies strictly between the first and last positions here, so upper is neither begin nor
      // end and lower is valid. For example, with (0,0),(100,4) and mm 25, f is 0.25 and 1 um is
      // added.
      const auto upper = std::upper_bound(table.begin(), table.end(), mm,
                                          [](double v, const auto& p) { return v < p.first; });
      const auto lower = upper - 1;
      const double f = (mm - lower->first) / (upper->first - lower->first);
      um += lower->second + f * (upper->second - lower->second);
    }
  }
  // The sine term is skipped when it has no amplitude or no positive period, so there is never a
  // division by zero.
  if (periodic_um != 0 && period_mm > 0)
    um += periodic_um * std::sin(2 * std::numbers::pi * mm / period_mm);
  // The sum is kept in um and returned in mm.
  return um / 1000.0;
}

namespace {

class Parser {
 public:
  explicit Parser(const std::string& name) : name_(name) {}

  // Names the line being parsed. After the text is read, line_ holds the last line, so the checks
  // use FailAt instead.
  [[noreturn]] void Fail(const std::string& why) const { FailAtLine(line_, why); }

  [[noreturn]] void FailAtLine(int line, const std::string& why) const {
    // A line of 0 gives a message without a line number.
    if (line <= 0) throw std::runtime_error("profile " + name_ + ": " + why);
    throw std::runtime_error("profile " + name_ + ", line " + std::to_string(line) + ": " + why);
  }

  // A check of the whole profile fails at the line of the key at fault: of
  // the keys named ("section.key"), the one set last in the file. Without
  // any of them the message names no line.
  // " (line N)" for a key set on line N, "" for one left at its default.
  std::string OnLine(const std::string& key) const {
    // Used inside the drive and %B88 message, which names both lines.
    const auto it = key_lines_.find(key);
    return it == key_lines_.end() ? "" : " (line " + std::to_string(it->second) + ")";
  }

  [[noreturn]] void FailAt(std::initializer_list<std::string> keys, const std::string& why) const {
    // The largest line among the named keys is the one set last. A line of 0 remains when none was
    // set.
    int line = 0;
    for (const std::string& key : keys) {
      if (const auto it = key_lines_.find(key); it != key_lines_.end())
        line = std::max(line, it->second);
    }
    FailAtLine(line, why);
  }

  double Number(const std::string& v) const {
    const auto n = ParseNumber(v);
    if (!n) Fail("not a number: '" + v + "'");
    return *n;
  }

  std::vector<double> Numbers(const std::string& v) const {
    std::vector<double> out;
    // Every comma-separated piece must parse, so an empty piece such as "1,,2" fails.
    for (const auto& piece : Split(v, ',')) out.push_back(Number(piece));
    return out;
  }

  Vec3 Point(const std::string& v) const {
    const auto n = Numbers(v);
    if (n.size() != 3) Fail("expected three numbers x,y,z: '" + v + "'");
    return {n[0], n[1], n[2]};
  }

  // "+X", "-Z", "Y": a machine axis and its sense.
  void Direction(const std::string& v, int& axis, double& sign) const {
    std::string t = Upper(Trim(v));
    sign = 1;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
      sign = t[0] == '-' ? -1 : 1;
      t.erase(0, 1);
    }
    if (t != "X" && t != "Y" && t != "Z") Fail("expected an axis such as +X or -Z: '" + v + "'");
    // X, Y and Z become axis indices 0, 1 and 2.
    axis = t[0] - 'X';
  }

  bool Flag(const std::string& v) const {
    const std::string t = Upper(Trim(v));
    if (t == "DCC" || t == "YES" || t == "TRUE") return true;
    if (t == "MANUAL" || t == "NO" || t == "FALSE") return false;
    Fail("expected dcc or manual: '" + v + "'");
  }

  void Set(MachineProfile& p, const std::string& section, const std::string& key,
           const std::string& v) {
    // Section names arrive lower-cased, but keys are compared exactly as written.
    if (section == "machine") return SetMachine(p, key, v);
    if (section == "controller") {
      // Any key is accepted here and stored unchecked as a reply.
      p.replies[key] = v;
      return;
    }
    if (section == "axis x" || section == "axis y" || section == "axis z")
      return SetAxis(p.axes[section.back() - 'x'], key, v);
    if (section == "probe") return SetProbe(p, key, v);
    if (section == "bar") return SetBar(p.bar, key, v);
    if (section == "link") return SetLink(p, key, v);
    if (section == "sphere") {
      // void(...) lets an assignment be returned from a void function in one line. Any other
      // sphere key falls through to the failure below.
      if (key == "centre") return void(p.sphere_centre = Point(v));
      if (key == "diameter") return void(p.sphere_diameter = Number(v));
    }
    Fail("unknown key '" + key + "' in section [" + section + "]");
  }

  void SetMachine(MachineProfile& p, const std::string& key, const std::string& v) {
    if (key == "description") return void(p.description = v);
    if (key == "drive") return void(p.dcc = Flag(v));
    if (key == "home_command") return void(p.home_command = v);
    if (key == "program_information_file") return void(p.program_information_file = v);
    if (key == "move_time_ms") return void(p.move_time_ms = Millis(v));
    if (key == "touch_time_ms") return void(p.touch_time_ms = Millis(v));
    if (key == "start") return void(p.start = Point(v));
    if (key == "park") return void(p.park = Point(v));
    Fail("unknown key '" + key + "' in section [machine]");
  }

  std::int64_t Millis(const std::string& v) const {
    const auto n = ParseInteger(v);
    if (!n || *n < 0 || *n > 60000) Fail("expected milliseconds from 0 to 60000: '" + v + "'");
    return *n;
  }

  void SetAxis(AxisErrorMap& a, const std::string& key, const std::string& v) {
    if (key == "min") return void(a.min_mm = Number(v));
    if (key == "max") return void(a.max_mm = Number(v));
    if (key == "scale_um_per_m") return void(a.scale_um_per_m = Number(v));
    if (key == "periodic_um") return void(a.periodic_um = Number(v));
    if (key == "period_mm") return void(a.period_mm = Number(v));
    if (key == "map") {
      // A later "map" replaces the table instead of extending it.
      a.table.clear();
      for (const auto& entry : Split(v, ',')) {
        const auto pair = Split(entry, ':');
        if (pair.size() != 2) Fail("expected position:error pairs: '" + entry + "'");
        const double position = Number(pair[0]);
        // Positions must rise strictly, so ErrorAt never divides by a zero span.
        if (!a.table.empty() && position <= a.table.back().first)
          Fail("map positions must ascend: '" + entry + "'");
        a.table.emplace_back(position, Number(pair[1]));
      }
      return;
    }
    Fail("unknown key '" + key + "' in an axis section");
  }

  void SetProbe(MachineProfile& p, const std::string& key, const std::string& v) {
    if (key == "tip_diameter") return void(p.tip_diameter = Number(v));
    if (key == "noise_um") return void(p.noise_um = Number(v));
    if (key == "seed") {
      const auto n = ParseInteger(v);
      // A negative seed is refused before the cast to an unsigned type.
      if (!n || *n < 0) Fail("expected a whole number: '" + v + "'");
      return void(p.seed = static_cast<std::uint64_t>(*n));
    }
    Fail("unknown key '" + key + "' in section [probe]");
  }

  void SetLink(MachineProfile& p, const std::string& key, const std::string& v) {
    // The first [link] key creates the LinkProfile. Its presence is what Check treats as a linked
    // machine.
    LinkProfile& l = p.link ? *p.link : p.link.emplace();
    if (key == "host") {
      const std::string host = Trim(v);
      // Only letters, digits, '.', '-' and ':' are allowed.
      for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':')
          Fail("expected a host name or address: '" + v + "'");
      if (host.empty()) Fail("expected a host name or address");
      return void(l.host = host);
    }
    if (key == "port") {
      const auto n = ParseInteger(v);
      if (!n || *n < 1 || *n > 65535) Fail("expected a port from 1 to 65535: '" + v + "'");
      return void(l.port = static_cast<int>(*n));
    }
    if (key == "timeout_s" || key == "operator_timeout_s") {
      const double s = Number(v);
      if (!(s > 0 && s <= 3600)) Fail("expected seconds above 0, at most 3600: '" + v + "'");
      return void((key == "timeout_s" ? l.timeout_s : l.operator_timeout_s) = s);
    }
    // This sets the same field as [machine] park, and sphere_diameter below the same as [sphere]
    // diameter; whichever line comes later wins.
    if (key == "park") return void(p.park = Point(v));
    if (key == "part_temperature") return void(l.part_temperature = Number(v));
    if (key == "sphere_diameter") return void(p.sphere_diameter = Number(v));
    if (key.rfind("tool ", 0) == 0) {
      // "tool A90,B-90 = name".
      const auto angles = Split(Trim(key.substr(5)), ',');
      if (angles.size() != 2 || angles[0].size() < 2 || angles[1].size() < 2 ||
          Upper(angles[0]).front() != 'A' || Upper(angles[1]).front() != 'B')
        Fail("expected tool A<angle>,B<angle> = name: '" + key + "'");
      const std::string name = Trim(v);
      if (name.empty() || name.find('"') != std::string::npos)
        Fail("expected a tool name without quotes: '" + v + "'");
      l.tools[{Number(angles[0].substr(1)), Number(angles[1].substr(1))}] = name;
      return;
    }
    Fail("unknown key '" + key + "' in section [link]");
  }

  void SetBar(BarProfile& b, const std::string& key, const std::string& v) {
    if (key == "maker") return void(b.maker = Trim(v));
    if (key == "positions") {
      b.positions = Numbers(v);
      // The first position must be 0, since face 0 is the bar's origin.
      if (b.positions.empty() || b.positions[0] != 0) Fail("face 0 must be at 0");
      return;
    }
    if (key == "deviations_um") return void(b.deviations_um = Numbers(v));
    if (key == "origin") return void(b.origin = Point(v));
    if (key == "axis") return Direction(v, b.axis, b.axis_sign);
    if (key == "across") return Direction(v, b.across, b.across_sign);
    if (key == "up") return Direction(v, b.up, b.up_sign);
    if (key == "side") return void(b.side = Number(v));
    if (key == "width") return void(b.width = Number(v));
    if (key == "top") return void(b.top = Number(v));
    if (key == "bottom") return void(b.bottom = Number(v));
    if (key == "temperature") return void(b.temperature = Number(v));
    if (key == "expansion_ppm") return void(b.expansion_ppm = Number(v));
    if (key == "yaw_mrad") return void(b.yaw_mrad = Number(v));
    if (key == "pitch_mrad") return void(b.pitch_mrad = Number(v));
    if (key == "faces") {
      // A count with an even pitch: "20 x 25.4".
      const auto parts = Split(Upper(v), 'X');
      if (parts.size() != 2) Fail("expected faces = count x pitch: '" + v + "'");
      const auto count = ParseInteger(parts[0]);
      if (!count || *count < 1 || *count > 50) Fail("face count must be 1 to 50: '" + v + "'");
      const double pitch = Number(parts[1]);
      b.positions.clear();
      for (long long i = 0; i <= *count; ++i) b.positions.push_back(static_cast<double>(i) * pitch);
      return;
    }
    Fail("unknown key '" + key + "' in section [bar]");
  }

  // A machine reached through I++ DME needs no simulated bar; one that is
  // described is checked all the same.
  void Check(const MachineProfile& p) {
    // The bar is always checked for a simulated machine; for a linked one, only when positions
    // were given.
    if (!p.link || !p.bar.positions.empty()) CheckBar(p.bar);
    CheckMachine(p);
  }

  void CheckBar(const BarProfile& b) {
    if (b.positions.size() < 2)
      FailAt({"bar.faces", "bar.positions"},
             "the bar needs at least two faces ([bar] faces = count x pitch, or positions)");
    // Fewer deviations than faces are allowed.
    if (b.deviations_um.size() > b.positions.size())
      FailAt({"bar.deviations_um"}, "more deviations than faces");
    if (b.axis == b.across || b.axis == b.up || b.across == b.up)
      FailAt({"bar.axis", "bar.across", "bar.up"},
             "the bar's axis, across and up directions must be three different axes");
    if (b.width <= 0) FailAt({"bar.width"}, "the bar needs width > 0");
    if (b.top <= 0) FailAt({"bar.top"}, "the bar needs top > 0");
    if (b.bottom >= 0) FailAt({"bar.bottom"}, "the bar needs bottom < 0");
    // The bar spans from side toward 0 by width, and that span must cross 0. For example, side
    // 12.7 and width 25.4 span 12.7 to -12.7. A negative side spans toward positive Y instead.
    if (!(b.side > 0 ? b.side - b.width < 0 : b.side + b.width > 0))
      FailAt({"bar.side", "bar.width"}, "the probing line (bar Y = 0) must lie inside the bar");
    if (b.maker != "MOORE" && b.maker != "WEBBER")
      FailAt({"bar.maker"}, "the bar maker must be MOORE or WEBBER");
  }

  void CheckMachine(const MachineProfile& p) {
    // When a %B88 reply is given, its second character being '1' must agree with the drive
    // setting.
    if (const auto it = p.replies.find("%B88"); it != p.replies.end())
      if ((it->second.size() > 1 && it->second[1] == '1') != p.dcc)
        FailAt({"machine.drive", "controller.%B88"}, "the drive" + OnLine("machine.drive") +
                                                         " and the %B88 reply" +
                                                         OnLine("controller.%B88") + " disagree");
    for (int axis = 0; axis < 3; ++axis) {
      // min must be strictly below max.
      if (p.axes[axis].min_mm < p.axes[axis].max_mm) continue;
      const std::string section = std::string("axis ") + static_cast<char>('x' + axis);
      FailAt({section + ".min", section + ".max"}, "[" + section + "] has min >= max");
    }
    if (p.tip_diameter <= 0) FailAt({"probe.tip_diameter"}, "the tip diameter must be positive");
    if (p.sphere_diameter <= 0) FailAt({"sphere.diameter"}, "the sphere diameter must be positive");
    if (p.noise_um < 0) FailAt({"probe.noise_um"}, "the noise must not be negative");
  }

  MachineProfile Parse(const std::string& text) {
    MachineProfile p;
    p.name = name_;
    std::istringstream in(text);
    std::string raw, section;
    bool any_key = false;
    while (std::getline(in, raw)) {
      ++line_;
      const std::string t = Trim(raw);
      if (t.empty() || t[0] == '#' || t[0] == ';') continue;
      if (t.front() == '[') {
        // t is non-empty here, so back() is valid.
        if (t.back() != ']') Fail("a section needs a closing ']'");
        // Section names are lower-cased, so "[Axis X]" matches "axis x".
        section = Trim(t.substr(1, t.size() - 2));
        for (char& c : section) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        continue;
      }
      const auto eq = t.find('=');
      // A key before any section header fails.
      if (eq == std::string::npos || section.empty()) Fail("expected key = value in a section");
      const std::string key = Trim(t.substr(0, eq));
      Set(p, section, key, Trim(t.substr(eq + 1)));
      // The line is recorded only after Set succeeds, and a repeated key keeps its last line.
      key_lines_[section + "." + key] = line_;
      any_key = true;
    }
    if (!any_key) FailAtLine(0, "the profile is empty (it sets no key)");
    // The checks run after every key is set, so the order of keys in the file does not matter.
    Check(p);
    return p;
  }

 private:
  std::string name_;
  int line_ = 0;
  std::map<std::string, int> key_lines_;  // "section.key" -> line it was last set on
};

}  // namespace

// A new Parser per call starts its line counter and key lines afresh.
MachineProfile ParseProfile(const std::string& text, const std::string& name) {
  return Parser(name).Parse(text);
}

std::vector<std::string> BuiltInProfileNames() {
  std::vector<std::string> names;
  for (const auto& [name, text] : BuiltInProfiles()) names.push_back(name);
  return names;
}

std::optional<MachineProfile> FindProfile(const std::string& key, std::string& reason) {
  try {
    for (const auto& [name, text] : BuiltInProfiles())
      if (name == key) return ParseProfile(text, name);
    std::error_code ec;
    // The error_code form does not throw. A missing path is reported as not_found, which is tested
    // before ec.
    const auto status = std::filesystem::status(key, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
      std::string names;
      for (const auto& n : BuiltInProfileNames()) names += (names.empty() ? "" : ", ") + n;
      reason = "No simulated machine is called '" + key + "' (built in: " + names +
               ") and no profile file has that path.";
      return std::nullopt;
    }
    if (ec) {
      reason = "The profile file " + key + " cannot be read: " + ec.message() + ".";
      return std::nullopt;
    }
    // A pipe or a device could block the open or never end.
    if (!std::filesystem::is_regular_file(status)) {
      reason = "The profile " + key + " is " +
               (std::filesystem::is_directory(status) ? "a folder" : "not a regular file") +
               ", not a profile file.";
      return std::nullopt;
    }
    std::ifstream file(key, std::ios::binary);
    std::ostringstream text;
    // The whole file is read through its buffer. A failed open is caught by the check below, with
    // errno giving the cause.
    if (file) text << file.rdbuf();
    if (!file.is_open() || file.bad()) {
      reason = "The profile file " + key + " cannot be read: " + std::strerror(errno) + ".";
      return std::nullopt;
    }
    return ParseProfile(text.str(), key);
  } catch (const std::runtime_error& e) {
    reason = e.what();
    return std::nullopt;
  }
}

}  // namespace sim
