// The measurement cases of menu choice 1 end to end: how the bar lies for
// each row of the orientation table, the machine profile and the bar's data
// file for it, the operator's script, and the deviation the report must
// show. The in-process runs and the runs through an I++ DME link share them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/session.h"
#include "host/host_link.h"
#include "program/step_bar_file.h"
#include "results/plausibility.h"
#include "sim/operator_console.h"
#include "sim/profile.h"
#include "simulator_session.h"

namespace measurement_cases {

// How a bar lies for one row of the orientation table: the measured axis,
// the axis of the approach moves' second coordinate, the directions of the
// bar's positions and of its Y in machine terms, where its top face looks,
// and from which side its side face is touched.
struct Lie {
  const char* what;
  char axis;
  bool horizontal, moore, prs;
  char second;
  double sign_x, sign_y;  // bar positions and bar Y along the two axes
  const char* up;         // the top face's normal
  double line_touch;      // direction of the side face touch along the second axis
};

// clang-format off
inline const Lie kLies[] = {
  {"X vertical MOORE",        'X', false, true,  false, 'Y',  1,  1, "+Z", -1},
  {"X vertical WEBBER",       'X', false, false, false, 'Y',  1,  1, "+Z",  1},
  {"Y vertical MOORE",        'Y', false, true,  false, 'X',  1, -1, "+Z",  1},
  {"Y vertical WEBBER",       'Y', false, false, false, 'X',  1, -1, "+Z", -1},
  {"Z vertical MOORE",        'Z', false, true,  false, 'Y', -1, -1, "-X",  1},
  {"Z vertical WEBBER P",     'Z', false, false, true,  'X',  1,  1, "+Y",  1},
  {"Z vertical WEBBER",       'Z', false, false, false, 'Y',  1,  1, "-X",  1},
  {"X horizontal MOORE",      'X', true,  true,  false, 'Z', -1,  1, "+Y", -1},
  {"X horizontal WEBBER",     'X', true,  false, false, 'Z', -1,  1, "+Y",  1},
  {"Y horizontal MOORE",      'Y', true,  true,  false, 'X', -1,  1, "+Z", -1},
  {"Y horizontal WEBBER",     'Y', true,  false, false, 'X',  1, -1, "+Z", -1},
  {"Z horizontal MOORE",      'Z', true,  true,  false, 'X',  1,  1, "+Y", -1},
  {"Z horizontal WEBBER",     'Z', true,  false, false, 'X',  1,  1, "+Y",  1},
};
// clang-format on

inline constexpr int kFaces = 20;
inline const double kDeviationsUm[kFaces + 1] = {0,    0.3, -0.2, 0.5,  0.1,  -0.4, 0.2,
                                                 0,    0.6, -0.1, 0.3,  -0.5, 0.2,  0.4,
                                                 -0.3, 0.1, 0,    -0.2, 0.5,  0.3,  -0.1};
inline constexpr char kAxisMap[] = "0:0, 300:4, 700:-3, 1300:2";

inline std::string Signed(char axis, double sign) {
  return std::string(sign > 0 ? "+" : "-") + axis;
}
// The side face lies on the bar's Y side from which its touch comes.
inline double Side(const Lie& l) { return -l.line_touch * l.sign_y * 12.7; }

struct Options {
  bool dcc = true;
  int runs = 1;
  bool metric = true;
  double temperature = 20;  // the bar's, with an expansion of 11.7 ppm/K
  std::string temperature_answers = "N\n";
  // Two bar positions (faces 0 to 18 twice, every third face of a 1000 mm
  // axis) with the bar moved by 18 faces between them; else one position
  // (faces 0 to 20, every second face of a 600 mm axis).
  bool moved = false;
  // With `moved`: the operator forgets to move the bar and measures the
  // first position again.
  bool not_moved = false;
};

inline int Length(const Options& o) { return o.moved ? 999 : 600; }
inline int Increment(const Options& o) { return o.moved ? 3 : 2; }
inline int EndFace(const Options& o) { return o.moved ? 18 : kFaces; }
inline int Positions(const Options& o) { return o.moved ? 2 : 1; }
// Face 0 on the measured axis: room for the bar's second position.
inline double Origin(const Lie& l, const Options& o) {
  return o.moved ? (l.sign_x > 0 ? 150 : 1150) : 650;
}

inline std::string ProfileFor(const Lie& l, const Options& o) {
  std::ostringstream p;
  const char* model = l.prs ? "> P-0900" : l.horizontal ? "> H-1512" : "> B-1206";
  // The probe parks far out on the side the top face looks to, so that the
  // way home never crosses the bar.
  double park[3] = {650, 650, 650};
  park[l.up[1] - 'X'] += l.up[0] == '+' ? 600 : -600;
  p << "[machine]\ndrive = " << (o.dcc ? "dcc" : "manual")
    << "\nstart = 650, 650, 650\npark = " << park[0] << ", " << park[1] << ", " << park[2] << "\n"
    << "[controller]\n%B6 = %1\n%B68,2 = %0\n>RB7 = >B7 QVX 4.20\n%B88 = " << (o.dcc ? "%1" : "%0")
    << "\n>RE12 = " << model << "\n"
    << "[bar]\nmaker = " << (l.moore ? "MOORE\nfaces = 20 x 25.4\n" : "WEBBER\nfaces = 20 x 25\n")
    << "deviations_um = ";
  for (int i = 0; i <= kFaces; ++i) p << (i ? ", " : "") << kDeviationsUm[i];
  std::string origin[3] = {"650", "650", "650"};
  origin[l.axis - 'X'] = std::to_string(static_cast<int>(Origin(l, o)));
  p << "\norigin = " << origin[0] << ", " << origin[1] << ", " << origin[2]
    << "\naxis = " << Signed(l.axis, l.sign_x) << "\nacross = " << Signed(l.second, l.sign_y)
    << "\nup = " << l.up << "\nside = " << Side(l) << "\ntemperature = " << o.temperature
    << "\nexpansion_ppm = 11.7\nyaw_mrad = 0.5\npitch_mrad = 0.3\n"
    << "[sphere]\ncentre = 50, 50, 50\n";
  for (char a : {'x', 'y', 'z'}) {
    p << "[axis " << a << "]\nmin = 0\nmax = 1300\nscale_um_per_m = 8\n";
    if (a == l.axis - 'X' + 'x') p << "map = " << kAxisMap << "\n";
  }
  return p.str();
}

// The bar's data file: certified positions, plane points on its top face
// (a WEBBER bar's first one at its origin) and line points on its side.
inline quillon::StepBarData DataFor(const Lie& l) {
  quillon::StepBarData bar;
  bar.BarMaker = l.moore ? "MOORE" : "WEBBER";
  bar.StepPitch = l.moore ? 25.4 : 25;
  bar.FaceCount = kFaces;
  for (int i = 0; i <= kFaces; ++i) bar.FacePositions[i] = i * bar.StepPitch;
  bar.PlanePointCount = 3;
  bar.PlanePoints[1] = l.moore ? quillon::BarPoint{20, 5} : quillon::BarPoint{0, 0};
  bar.PlanePoints[2] = {200, -8};
  bar.PlanePoints[3] = {400, 3};
  bar.LinePointCount = 2;
  bar.LinePoints[1] = {30, Side(l)};
  bar.LinePoints[2] = {420, Side(l)};
  return bar;
}

// Per test process, so that parallel test runs do not share files.
inline std::string Temp(const std::string& name) {
  return ::testing::TempDir() + "quillon_" + std::to_string(::getpid()) + "_" + name;
}

struct Outcome {
  int status = -1;
  int command_errors = 0;
  std::string screen, errors;
  std::vector<std::string> report;
  std::vector<std::string> invalid_reasons;  // why the measurement cannot be one of the bar
};

// Keeps why the completed measurement cannot be one of the bar (nothing
// when it can) in `reasons`.
inline void KeepInvalidReasons(app::Session& session, std::vector<std::string>& reasons) {
  session.measurement_completed = [&reasons](platform::Platform&,
                                             const quillon::LinearityRecord& record,
                                             const results::ResultTexts&) {
    reasons = results::CheckMeasurement(record, results::PlausibilityLimitUm(record, {}));
  };
}

inline Outcome RunOn(const std::string& key, const std::string& answers) {
  std::istringstream script(answers);
  std::ostringstream screen, errors, report;
  sim::OperatorConsole console(script, "measure.answers", screen, errors);
  platform::ManualClock clock;  // the machine's motions take no real time
  app::Session session = e2e::SimulatorSession(key, report, &clock);
  std::vector<std::string> reasons;
  KeepInvalidReasons(session, reasons);
  const app::SessionResult result = app::RunSession(std::move(session), console, errors);
  Outcome o{result.exit_status, result.command_errors, screen.str(), errors.str(), {}, reasons};
  std::istringstream lines(report.str());
  for (std::string line; std::getline(lines, line);) o.report.push_back(line);
  return o;
}

// The operator's answers and touches for one measurement.
inline std::string ScriptFor(const Lie& l, const Options& o, const std::string& bar_file) {
  // A WEBBER bar on a vertical machine keeps the first run's alignment,
  // unless the first run moved the bar.
  const bool skip_realignment = !l.moore && !l.horizontal && !o.moved;
  std::ostringstream s;
  if (l.prs) s << "Y\n";  // a P model: the machine kind is asked
  s << "1\n"
    << bar_file << "\nSN 4711\nACME\n"
    << o.temperature_answers << l.axis << "\n"
    << Length(o) << "\n"
    << o.runs << "\n"
    << (o.metric ? "Y" : "N") << "\n";
  auto align = [&] {
    s << "touch face 0\n";
    if (o.dcc && !l.moore && l.horizontal && l.axis != 'Y') s << "touch side 5\ntouch side 480\n";
    if (o.dcc && !l.moore) s << "touch top 0,0\n";
    if (!o.dcc) {
      s << (l.moore ? "touch top 20,5\n" : "touch top 0,0\n")
        << "touch top 200,-8\ntouch top 400,3\ntouch side 30\ntouch side 420\n";
    }
  };
  auto faces = [&] {
    if (o.dcc) return;
    const int step = Increment(o), last = EndFace(o);
    s << "touch face 0\ntouch face 0\ntouch face 0\n";
    for (int face = step; face < last; face += step) s << "touch face " << face << "\n";
    s << "touch face " << last << "\n"
      << "touch face " << last << "\n"
      << "touch face " << last << "\n";
  };
  for (int run = 1; run <= o.runs; ++run) {
    for (int position = 1; position <= Positions(o); ++position) {
      if (o.moved && !o.not_moved)
        s << (position == 1 ? (run > 1 ? "move bar face 18 to 0\n" : "")
                            : "move bar face 0 to 18\n");
      if (run == 1) s << "0\n" << EndFace(o) << "\n";
      if (run == 1 || !skip_realignment) align();
      faces();
      if (run == 1) s << (position < Positions(o) ? "Y\n" : "N\n");
    }
  }
  s << "5\n";
  return s.str();
}

// The deviation in um the report must show for face `face` of bar position
// `position` (1 or 2, the bar moved by 18 faces), relative to face 0 of the
// first position: the bar's own error plus the axis error between the probe
// centres that touched the two faces, seen along the bar.
inline double ExpectedUm(const Lie& l, const Options& o, const sim::MachineProfile& profile,
                         int position, int face) {
  const auto& axis = profile.axes[static_cast<std::size_t>(l.axis - 'X')];
  const double pitch = l.moore ? 25.4 : 25;
  const double radius = profile.tip_diameter / 2;
  auto true_position = [&](int f) { return f * pitch + kDeviationsUm[f] / 1000; };
  auto centre = [&](int p, int f) {
    // A MOORE bar's faces look towards face 0, a WEBBER bar's away from it.
    const double shift = p == 2 ? true_position(18) - true_position(0) : 0;
    const double along = shift + true_position(f) + (l.moore ? -radius : radius);
    return Origin(l, o) + l.sign_x * along;
  };
  const double bar_um = (position == 2 ? kDeviationsUm[18] - kDeviationsUm[0] : 0) +
                        kDeviationsUm[face] - kDeviationsUm[0];
  return bar_um +
         l.sign_x * 1000 * (axis.ErrorAt(centre(position, face)) - axis.ErrorAt(centre(1, 0)));
}

// The deviation columns of the report's summary table, one row per point.
inline std::vector<std::vector<double>> Table(const std::vector<std::string>& report) {
  std::vector<std::vector<double>> rows;
  std::size_t i = 0;
  while (i < report.size() && report[i].rfind("  Dist.", 0) != 0) ++i;
  for (i += 2; i < report.size() && !report[i].empty(); ++i) {
    std::istringstream in(report[i]);
    std::vector<double> row;
    double v;
    in >> v;  // the distance
    while (in >> v) row.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

// The measurement cases, by group: a way the bar lies and the options.
struct Case {
  const Lie* lie;
  Options options;
};

inline std::vector<Case> EveryOrientation(bool dcc) {
  std::vector<Case> cases;
  Options o;
  o.dcc = dcc;
  for (const Lie& l : kLies) cases.push_back({&l, o});
  return cases;
}

// A MOORE bar is aligned again before every run; a WEBBER bar's first
// alignment serves all three.
inline std::vector<Case> ThreeRunsInInches() {
  Options o;
  o.runs = 3;
  o.metric = false;
  std::vector<Case> cases{{&kLies[0], o}, {&kLies[1], o}};
  o.dcc = false;
  cases.push_back({&kLies[10], o});
  return cases;
}

inline std::vector<Case> MovedBar() {
  Options o;
  o.moved = true;
  o.runs = 2;
  std::vector<Case> cases;
  for (const Lie& l : kLies) cases.push_back({&l, o});
  o.dcc = false;
  o.runs = 3;
  o.metric = false;
  cases.push_back({&kLies[2], o});
  cases.push_back({&kLies[8], o});
  return cases;
}

// The bar left where it was for the second position, in every way it can
// lie on a motor-driven machine and in two on a manual one.
inline std::vector<Case> NotMovedBar(bool every_orientation) {
  std::vector<Case> cases;
  for (Case c : MovedBar()) {
    c.options.not_moved = true;
    if (every_orientation || c.lie == &kLies[0] || !c.options.dcc) cases.push_back(c);
  }
  return cases;
}

// The bar's temperature read ("IT 11.7") and typed in ("IT 11.7,26").
inline std::vector<Case> WarmBar() {
  Options o;
  o.temperature = 26;
  o.temperature_answers = "Y\nY\n";
  std::vector<Case> cases{{&kLies[0], o}};
  o.temperature_answers = "Y\nN\n26\n";
  cases.push_back({&kLies[8], o});
  return cases;
}

}  // namespace measurement_cases
