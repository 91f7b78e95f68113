// Every command line that Quillon's procedures send, fed through SendCommand
// (so cut at ";" as the program cuts it) to the simulated host, in the machine
// state in which the procedures send it: none may be a command error. The
// measurement's alignment and first pass run for every bar orientation on a
// machine whose bar lies the way that orientation expects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/commands.h"
#include "host/host_link.h"
#include "platform/fake/fake_platform.h"
#include "sim/sim_host.h"
#include "sim_test_support.h"
#include "texts/number_format.h"

namespace sim {
namespace {

using texts::NumToText;

class NoLanguage : public host::LanguageSelector {
 public:
  void InitStrings() override {}
  bool SetLanguage(std::int32_t&) override { return true; }
};

// One machine, attached through the host link, answering from `answers`.
class Rig {
 public:
  Rig(const std::string& key, const std::string& answers) {
    script_.str(answers);
    console_ = std::make_unique<OperatorConsole>(script_, "table.answers", out_, err_);
    sim_ = std::make_shared<SimHost>(platform_, objects_, *console_,
                                     SimOptions{1033, nullptr, &report_});
    sim_->Register();
    platform_.command_line = key;
    link_.ConnectToHost();
  }

  // Sends `line` as the program does and records it when the host refused
  // any of its pieces.
  void Send(const std::string& line) {
    if (ended_) return;
    const int before = sim_->command_errors();
    const std::string shown_before = out_.str();
    const int status = testing::EndStatus([&] { commands_.SendCommand(line); });
    if (status != -1) {
      ended_ = true;
      failures_.push_back(line + "  -> the run ended: " + err_.str());
    } else if (sim_->command_errors() != before) {
      failures_.push_back(line + "  -> " + out_.str().substr(shown_before.size()));
    }
  }
  void Send(const std::vector<std::string>& lines) {
    for (const auto& line : lines) Send(line);
  }
  double s(int row, int column) { return sim_->s(row, column); }
  void set_s(int row, int column, double value) { sim_->set_s(row, column, value); }

  // Each refused line with the host's reason, for the test's message.
  std::string Failures() const {
    std::string text;
    for (const auto& f : failures_) text += "\n  " + f;
    return text;
  }
  bool ok() const { return failures_.empty(); }

 private:
  platform::FakePlatform platform_;
  host::ObjectRegistry objects_;
  NoLanguage language_;
  host::HostLink link_{platform_, objects_, language_};
  host::Commands commands_{link_};
  std::istringstream script_;
  std::ostringstream out_, err_, report_;
  std::unique_ptr<OperatorConsole> console_;
  std::shared_ptr<SimHost> sim_;
  std::vector<std::string> failures_;
  bool ended_ = false;
};

// Command lines sent as they stand, in the order a procedure sends them.
struct Sequence {
  const char* what;
  const char* machine;  // built-in profile
  const char* answers;  // operator script for the "~" prompts and "QU" points
  std::vector<std::string> lines;
};

TEST(CommandTableTest, FixedCommandLinesOfEveryProcedureExecute) {
  const Sequence sequences[] = {
      {"identification and exit",
       "demo",
       "B-1206\nY\n",
       {"IL",
        "ME",
        "#%B6",
        "#%B68,2",
        "#>RB7",
        "#>RA11",
        "#>RA12",
        "#>RA17",
        "#>RE16",
        "#>RB6",
        "#>RB8",
        "#>RB10",
        "#%B88",
        "#>RE12",
        "#>RE12",
        "~1@Machine kind: vertical@",
        "~1@ @",
        "~2@Model?@",
        "~5@Vertical machine?@",
        "ME",
        "MN"}},
      {"measurement set-up and work planes",
       "demo",
       "",
       {"IT 11.7", "IT 11.7,20", "IT 11.7,22.5", "IT 11.7,10", "IT 11.7,50",
        "PM @Set the bar up along X: -X -> +X, faces towards +Z@", "NO;XY", "NO;YZ", "NO;ZX"}},
      {"alignment and runs on a manual machine, MOORE bar along X",
       "manual",
       "touch face 2\ntouch top 20,5\ntouch top 200,8\ntouch top 400,-3\n"
       "touch side 30\ntouch side 420\n"
       "touch face 2\ntouch face 2\ntouch face 2\ntouch face 6\n"
       "touch face 10\ntouch face 10\ntouch face 10\nN\n",
       {"QU @Touch face 2@",
        "MX PR;ES;SF STARTSTEP",
        "MX -50.8",
        "CB",
        "PM @Take the plane points -X,+Y@",
        "QU;BM",
        "QU;BM",
        "QU;BM",
        "BP OFF;LV Z;CB",
        "QU;BM",
        "QU;BM",
        "B2;EO;MO 0",
        "RF STARTSTEP;ES",
        "QU",
        "QU",
        "QU",
        "ES",
        "MX -0",
        "QU",
        "QU",
        "QU",
        "QU",
        "~7@     50.8000      50.8000        0.5@",
        "PM @**** WARNING **** WARNING@",
        "PM @Too few points@",
        "~5@Another pass?@",
        "~7@~F@"}},
      {"reference points measured on a vertical machine, MOORE bar",
       "manual",
       "touch face 0\ntouch top 20,5\ntouch top 200,8\ntouch top 400,-3\n"
       "touch side 30\ntouch side 420\n",
       {"PM @Set the bar up along X: -X -> +X, faces towards +Z@",
        "XY",
        "QU;MV PR,0,0;ES;SR 1",
        "PM;PM;PM;PM;PM",
        "PM @Take the plane points -X,+Y@",
        "CB",
        "QU;BM",
        "QU;BM",
        "QU;BM",
        "BP OFF;SF LEVPLN",
        "PM @Take the line points -X,+Y@",
        "CB",
        "QU",
        "BM",
        "QU",
        "BM",
        "B2 OFF;SF OFFLN;NO",
        "XY;RF LEVPLN;LV Z;RF OFFLN;EO",
        "DF;SR 2",
        "RR 1",
        "ST 12.5,-3.25,0;SF PT1",
        "ST 180.25,8,0;SF PT2",
        "ST 380,-.25,0;SF PT3",
        "RR 2",
        "RF PT1",
        "RF PT2",
        "RF PT3",
        "RR 1",
        "ST 30,12.7,0;SF PT1",
        "ST 420,12.7,0;SF PT2",
        "RR 2",
        "RF PT1",
        "RF PT2"}},
      {"reference points measured on a horizontal machine, WEBBER bar",
       "horizontal",
       "touch top 0,0\ntouch top 200,-5\ntouch top 400,5\ntouch side 30\ntouch side 420\n",
       {"PM @Set the bar up along X: +X -> -X, faces towards +Y@",
        "YZ;MO -90;XY;MO 180",
        "PM @Take the plane points +X,+Z@",
        "CB",
        "QU;ES;SR 1;CB;BM",
        "QU;BM",
        "QU;BM",
        "BP OFF;SF LEVPLN",
        "PM @Take the line points +X,-Z@",
        "CB",
        "QU",
        "BM",
        "QU",
        "BM",
        "B2 OFF;SF OFFLN;NO",
        "ZX;RF LEVPLN;LV Y;RF OFFLN;EO;MO -90",
        "YZ;MO -90;XY",
        "DF;SR 2",
        "RR 1",
        "ST 0,0,0;SF PT1",
        "ST 200,-5,0;SF PT2",
        "ST 400,5,0;SF PT3",
        "RR 2",
        "RF PT1",
        "RF PT2",
        "RF PT3"}},
      {"step bar data editor messages",
       "demo",
       "",
       {"PM @Mount the bar@", "PM", "PM @Face 3 = 76.2 mm@", "PM @Face 12 = -.25 mm@", "~7@ @",
        "~7@Maker: MOORE@"}},
      {"compensation update",
       "demo",
       "",
       {"#>RB2", "ER YES", "#>SB2, 1.0000125, .9999873, 1", "ER NO", "#>RB2", "#>SB2,-1.5, 2, 3",
        "#>SB2, 1, 2, 3, 4, 5", "#>SB2, 1, 1E-14, 1, 2E+14, 3E+14", "IS",
        "OW @Switch the controller off and on again, then press RECORD.@", "ZZ", "ME"}},
      {"probe head rotation and calibration, motor-driven",
       "demo",
       "",
       {"OW @Position probe to allow probe head to rotate. Press RECORD.@", "M9 A90,B-45",
        "M9 A0,B180", "M9 A7.5,B-22.5", "CF FXOF,19.05", "CF FX,19.05", "CF SPOF19.05",
        "SF SP19.05", "MN;AH;MN"}},
      {"probe calibration, manual machine",
       "manual",
       "touch sphere\ntouch sphere\n",
       {"CF FX,19.05", "CH", "SF SP19.05", "CH"}},
  };
  for (const auto& sequence : sequences) {
    Rig rig(sequence.machine, sequence.answers);
    rig.Send(sequence.lines);
    EXPECT_TRUE(rig.ok()) << sequence.what << rig.Failures();
  }
}

// One row of the bar orientation tables: the commands, axes, signs and
// offsets of the alignment and the face measurement.
struct Orientation {
  const char* what;
  char axis, second, third;
  bool moore, horizontal;
  const char* facing;  // direction the plane touch comes from
  const char *work_plane, *level, *orient, *offset, *retract, *plane_touch;
  double sign_x, sign_y, step_approach;
  const char *datum, *line_touch, *face_touch;
  double face_offset, line_offset, direction_sign;
};

// clang-format off
const Orientation kOrientations[] = {
  {"X vertical MOORE", 'X', 'Y', 'Z', true, false, "+Z", "XY", "LV Z", "MO 0", "MX -", "AM Z20", "TC ZI-25", 1, 1, 25.4, "MX PR", "TC YI-15", "TC XI15", -7.5, 7.5, 1},
  {"X vertical WEBBER", 'X', 'Y', 'Z', false, false, "+Z", "XY", "LV Z", "MO 0", "MX -", "AM Z20", "TC ZI-25", 1, 1, 25.4, "MX NPR", "TC YI15", "TC XI-15", 7.5, -7.5, 1},
  {"Y vertical MOORE", 'Y', 'X', 'Z', true, false, "+Z", "XY", "LV Z", "MO -90", "MY -", "AM Z20", "TC ZI-25", 1, -1, 25.4, "MY PR", "TC XI15", "TC YI15", -7.5, -7.5, 1},
  {"Y vertical WEBBER", 'Y', 'X', 'Z', false, false, "+Z", "XY", "LV Z", "MO -90", "MY -", "AM Z20", "TC ZI-25", 1, -1, 25.4, "MY NPR", "TC XI-15", "TC YI-15", 7.5, 7.5, 1},
  {"Z vertical MOORE", 'Z', 'Y', 'X', true, false, "-X", "YZ", "LV X", "MO 90", "MZ ", "AM X-20", "TC XI25", -1, -1, -25.4, "MZ NPR", "TC YI15", "TC ZI-15", 7.5, -7.5, -1},
  {"Z vertical WEBBER, model P/R/S", 'Z', 'X', 'Y', false, false, "+Y", "ZX", "LV +Y", "MO 0", "MZ -", "AM Y20", "TC YI-25", 1, 1, 25.4, "MZ NPR", "TC XI15", "TC ZI-15", 7.5, -7.5, 1},
  {"Z vertical WEBBER", 'Z', 'Y', 'X', false, false, "-X", "YZ", "LV X", "MO -90", "MZ -", "AM X-20", "TC XI25", 1, 1, 25.4, "MZ NPR", "TC YI15", "TC ZI-15", 7.5, -7.5, 1},
  {"X horizontal MOORE", 'X', 'Z', 'Y', true, true, "+Y", "ZX", "LV Y", "MO 90", "MX ", "AM Y20", "TC YI-25", -1, 1, -25.4, "MX NPR", "TC ZI-15", "TC XI-15", 7.5, 7.5, -1},
  {"X horizontal WEBBER", 'X', 'Z', 'Y', false, true, "+Y", "ZX", "LV Y", "MO 90", "MX ", "AM Y20", "TC YI-25", -1, 1, -25.4, "MX PR", "TC ZI15", "TC XI15", -7.5, -7.5, -1},
  {"Y horizontal MOORE", 'Y', 'X', 'Z', true, true, "+Z", "XY", "LV Z", "MO 90", "MY ", "AM Z20", "TC ZI-25", -1, 1, -25.4, "MY NPR", "TC XI-15", "TC YI-15", 7.5, 7.5, -1},
  {"Y horizontal WEBBER", 'Y', 'X', 'Z', false, true, "+Z", "XY", "LV Z", "MO -90", "MY -", "AM Z20", "TC ZI-25", 1, -1, 25.4, "MY NPR", "TC XI-15", "TC YI-15", 7.5, 7.5, 1},
  {"Z horizontal MOORE", 'Z', 'X', 'Y', true, true, "+Y", "ZX", "LV Y", "MO 0", "MZ -", "AM Y20", "TC YI-25", 1, 1, 25.4, "MZ PR", "TC XI-15", "TC ZI15", -7.5, 7.5, 1},
  {"Z horizontal WEBBER", 'Z', 'X', 'Y', false, true, "+Y", "ZX", "LV Y", "MO 0", "MZ -", "AM Y20", "TC YI-25", 1, 1, 25.4, "MZ NPR", "TC XI15", "TC ZI-15", 7.5, -7.5, 1},
};
// clang-format on

// Sign of the distance of a touch command "TC <axis>I<distance>".
double TouchSign(const std::string& touch) {
  return touch.find("I-") == std::string::npos ? 1 : -1;
}

std::string Signed(char axis, double sign) { return std::string(sign > 0 ? "+" : "-") + axis; }

// A motor-driven machine whose step bar lies the way `o` expects: its
// positions increase along the measured axis times the X sign of the
// points, its Y runs along the second axis times the Y sign, its top face
// looks where the plane touch comes from and its side face where the line
// touch comes from.
std::string ProfileFor(const Orientation& o) {
  const double side = -TouchSign(o.line_touch) * o.sign_y * 12.7;
  // The probe parks high above the bar's top face, so that "MN" leaves the
  // bar upwards.
  double park[3] = {650, 650, 650};
  park[o.facing[1] - 'X'] += o.facing[0] == '+' ? 600 : -600;
  std::ostringstream p;
  p << "[machine]\ndrive = dcc\nstart = 650, 650, 650\npark = " << park[0] << ", " << park[1]
    << ", " << park[2] << "\n"
    << "[controller]\n%B6 = %1\n%B88 = %1\n"
    << "[bar]\nmaker = " << (o.moore ? "MOORE\nfaces = 20 x 25.4\n" : "WEBBER\nfaces = 20 x 25\n")
    << "origin = 650, 650, 650\naxis = " << Signed(o.axis, o.sign_x)
    << "\nacross = " << Signed(o.second, o.sign_y) << "\nup = " << o.facing << "\nside = " << side
    << "\nyaw_mrad = 0.5\npitch_mrad = 0.3\n"
    << "[sphere]\ncentre = 50, 50, 50\n"
    << "[axis x]\nmin = 0\nmax = 1300\nscale_um_per_m = 8\n"
    << "[axis y]\nmin = 0\nmax = 1300\nscale_um_per_m = 8\n"
    << "[axis z]\nmin = 0\nmax = 1300\nscale_um_per_m = 8\n";
  return p.str();
}

// AlignBar for start face 2 and the first pass of a run from face 2 to face
// 10 with a step increment of 4, motor-driven, with the bar's reference
// points as a data file gives them.
void AlignAndMeasure(const Orientation& o, Rig& rig) {
  const std::string axis(1, o.axis), second(1, o.second), third(1, o.third);
  const int row = 2 + (o.axis - 'X');
  const double pitch = o.moore ? 25.4 : 25;
  const double side = -TouchSign(o.line_touch) * o.sign_y * 12.7;
  // Plane and line points in the bar's frame; WEBBER plane point 1 is 0, 0.
  const double plane[3][2] = {{o.moore ? 20.0 : 0.0, o.moore ? 5.0 : 0.0}, {200, -8}, {400, 3}};
  const double line[2][2] = {{30, side}, {420, side}};
  auto face_position = [&](int face) { return o.direction_sign * face * pitch; };
  auto touch_three_times = [&] {
    double sum[3] = {};
    for (int i = 0; i < 3; ++i) {
      rig.Send(o.face_touch);
      for (int r = 0; r < 3; ++r) sum[r] += rig.s(2 + r, 0);
    }
    for (int r = 0; r < 3; ++r) rig.set_s(2 + r, 0, sum[r] / 3);
  };
  auto approach = [&](double target) {
    rig.Send("AM " + axis + NumToText(target) + "," + second + "0");
    rig.Send("AM " + third + "0");
  };

  rig.Send("NO;" + std::string(o.work_plane));
  rig.Send("BO 10;OD 10");
  // The alignment.
  rig.Send("QU @Touch face 2@");
  rig.Send(std::string(o.datum) + ";ES;SF STARTSTEP");
  rig.Send(o.offset + NumToText(std::fabs(2 * pitch)));
  if (o.moore) {
    rig.Send("AM " + axis + "I" + NumToText(o.face_offset > 0 ? 1 : -1));
    rig.Send(o.retract);
  }
  const bool operator_line = !o.moore && o.horizontal && (o.axis == 'X' || o.axis == 'Z');
  if (operator_line) {
    rig.Send("PM @Take line point 1 near face 0@");
    rig.Send("QU");
    rig.Send("PM @Take line point 2 near face 19@");
    rig.Send("QU;EO;" + std::string(o.orient));
  }
  rig.Send("CB");
  for (int i = 0; i < 3; ++i) {
    if (!o.moore && i == 0) {
      rig.Send("PM @Take the plane point 1@");
      rig.Send("QU @Plane point 1@");
      rig.Send("E" + axis + ";E" + second + ";CB;BM");
      rig.Send(o.retract);
      continue;
    }
    rig.Send("AM " + axis + NumToText(o.sign_x * plane[i][0]) + "," + second +
             NumToText(o.sign_y * plane[i][1]));
    rig.Send(std::string(o.plane_touch) + ";BM");
  }
  rig.Send("BP OFF;" + std::string(o.level) + ";CB");
  for (const auto& point : line) {
    rig.Send("AM " + axis + NumToText(o.sign_x * point[0]) + "," + second +
             NumToText(o.sign_y * point[1] + o.line_offset));
    rig.Send("AM " + third + "0");
    rig.Send(std::string(o.line_touch) + ";BM");
  }
  rig.Send(o.retract);
  rig.Send("B2;EO;" + std::string(o.orient));
  // The first pass of the run.
  rig.Send("RF STARTSTEP;ES");
  rig.Send("BO 6");
  approach(o.face_offset);
  touch_three_times();
  rig.Send(o.retract);
  rig.Send("ES");
  rig.Send(o.offset + NumToText(0));
  // Face 6 inside the pass, face 10 its last face.
  approach(rig.s(row, 0) + (face_position(7) - face_position(3)) + o.face_offset);
  rig.Send(o.face_touch);
  rig.Send(o.retract);
  approach(rig.s(row, 0) + 4 * o.step_approach + o.face_offset);
  touch_three_times();
  rig.Send(o.retract);
  // The face measured reads its nominal distance from face 2.
  EXPECT_NEAR(rig.s(row, 0), face_position(10) - face_position(2), 0.05) << o.what;
  // On face by face to the bar's last face: every approach comes down in
  // the pocket in front of its face.
  for (int face = 11; face <= 19; ++face) {
    approach(rig.s(row, 0) + face_position(face) - face_position(face - 1) + o.face_offset);
    rig.Send(o.face_touch);
    rig.Send(o.retract);
  }
  EXPECT_NEAR(rig.s(row, 0), face_position(19) - face_position(2), 0.05) << o.what;
  rig.Send("MN");
}

TEST(CommandTableTest, EveryBarOrientationAlignsAndMeasuresWithoutACommandError) {
  for (const Orientation& o : kOrientations) {
    const std::string path = ::testing::TempDir() + "orientation.profile";
    { std::ofstream(path) << ProfileFor(o); }
    std::string answers = "touch face 2\n";
    const bool operator_line = !o.moore && o.horizontal && (o.axis == 'X' || o.axis == 'Z');
    if (operator_line) answers += "touch side 5\ntouch side 470\n";
    if (!o.moore) answers += "touch top 0,0\n";
    Rig rig(path, answers);
    AlignAndMeasure(o, rig);
    EXPECT_TRUE(rig.ok()) << o.what << rig.Failures();
    std::remove(path.c_str());
  }
}

}  // namespace
}  // namespace sim
