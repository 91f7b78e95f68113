/*
 * Tests the simulated controller and its machine profiles: built-in and file profiles load, and
 * faulty ones are refused with a message naming the line at fault. It also checks that the
 * controller executes or refuses command lines, that measured faces carry the injected scale,
 * table, periodic and thermal errors, that alignment removes misalignment, that collisions are
 * caught, and that the bar can be moved. The fixture builds a Controller from TestProfile plus
 * extra text over a QueueIo, whose answers supply the operator's typed replies and whose shown,
 * asked and report vectors record what the controller sent out. Command lines go through Run,
 * which cuts them at ";" as the program does. Most tests datum on face 0 first and then read the
 * probe centre from register s(2, 0).
 */
#include "sim/controller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "sim/profile.h"
#include "sim_test_support.h"
#include "support/odd_files.h"

namespace sim {
namespace {

using testing::QueueIo;
using testing::TestProfile;

// The controller is null until Load runs, so Load must come before Run or X. Each Load replaces it
// with a fresh one, which is why looping tests reload per case.
class ControllerTest : public ::testing::Test {
 protected:
  void Load(const std::string& extra = "") {
    controller = std::make_unique<Controller>(ParseProfile(TestProfile(extra), "test"), io);
  }
  // Pieces execute in order; a CommandError from any piece propagates and the pieces after it
  // never run.
  void Run(const std::string& lines) {
    for (const auto& line : Split(lines)) controller->Execute(line);
  }
  // Cuts at ";" outside "@" texts.
  static std::vector<std::string> Split(const std::string& lines) {
    // Starts with one empty piece so the first character has somewhere to go. "PM @a;b@;OW" gives
    // "PM @a;b@" and "OW"; an empty input gives one empty piece, which Execute refuses.
    std::vector<std::string> out(1);
    bool in_text = false;
    for (char c : lines) {
      // The "@" itself is kept in the piece, and toggling before the ";" test keeps a ";" inside a
      // text uncut.
      if (c == '@') in_text = !in_text;
      if (c == ';' && !in_text) {
        out.emplace_back();
      } else {
        out.back() += c;
      }
    }
    return out;
  }
  // Row 2 of column 0 holds X; rows 3 and 4 hold Y and Z, as the ST and top-face checks below read
  // them.
  double X() { return controller->replies().s(2, 0); }

  // Touches the start face by hand, datums X on it (surface at 0) and then
  // measures face `face` the way the measurement does.
  double MeasureFace(int face) {
    // For face 4 this approaches X 94.1, 7.5 mm before the face, goes down into the pocket,
    // touches +X up to 15 mm and retracts to Z20. The reading is the probe centre, 1 mm (the
    // radius) short of the surface, so callers add 1.
    Run("BO 6;AM X" + std::to_string(25.4 * face - 7.5) + ",Y0;AM Z0;TC XI15;AM Z20");
    return X();
  }
  void DatumOnFaceZero() {
    // QU consumes this answer. MX PR makes the touched surface 0, and the 1 mm incremental
    // back-off plus the lift leave the probe clear for the next approach.
    io.answers.push_back("face 0");
    Run("QU @face 0@;MX PR;ES;SF STARTSTEP;AM XI-1;AM Z20");
  }

  QueueIo io;
  std::unique_ptr<Controller> controller;
};

TEST(ProfileTest, BuiltInProfilesAnswerTheIdentificationReads) {
  struct Case {
    const char* profile;
    const char* read;
    const char* reply;
  };
  const Case cases[] = {
      {"demo", "#%B6", "%1"},
      {"demo", "#%B88", "%1"},
      {"demo", "#>RB7", ">B7 QVX 4.20"},
      {"demo", "#>RE12", "> B-1206"},
      {"demo", "#%B68,2", "%1"},
      {"manual", "#%B88", "%0"},
      {"manual", "#>RE12", "> A-0805"},
      {"horizontal", "#>RE12", "> H-1512"},
      {"other", "#>RB7", ">B7 MCX 3.10"},
      {"other", "#%B68,2", "%0"},
      {"demo", "#>RB2", "> 1.0000000, 1.0000000, 1.0000000"},
      {"demo", "#>RA11", ">1200.000"},
  };
  for (const auto& c : cases) {
    std::string reason;
    // On failure FindProfile returns an empty result and fills reason.
    const auto profile = FindProfile(c.profile, reason);
    ASSERT_TRUE(profile) << reason;
    QueueIo io;
    Controller controller(*profile, io);
    controller.Execute(c.read);
    // s0d holds the text reply of a read.
    EXPECT_EQ(controller.replies().s0d, c.reply) << c.profile << " " << c.read;
  }
}

TEST(ProfileTest, ExampleProfileFilesLoad) {
  std::string reason;
  const auto p = FindProfile(QUILLON_SOURCE_DIR "/examples/profiles/slow-webber.profile", reason);
  ASSERT_TRUE(p) << reason;
  EXPECT_EQ(p->bar.maker, "WEBBER");
  EXPECT_EQ(p->bar.positions.size(), 41u);
  EXPECT_EQ(p->move_time_ms, 150);
}

TEST(ProfileTest, UnknownKeysAndFaultyProfilesAreRefusedWithAReason) {
  std::string reason;
  // The message quotes the key and lists the built-in profiles.
  EXPECT_FALSE(FindProfile("no-such-machine", reason));
  EXPECT_NE(reason.find("'no-such-machine'"), std::string::npos);
  EXPECT_NE(reason.find("demo, manual, horizontal, other"), std::string::npos);

  EXPECT_THROW(ParseProfile(TestProfile("[bar]\nmaker = ACME\n"), "t"), std::runtime_error);
  EXPECT_THROW(ParseProfile(TestProfile("[machine]\ndrive = manual\n"), "t"),
               std::runtime_error);  // disagrees with %B88
  try {
    ParseProfile("[axis x]\nmin = ten\n", "broken");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "profile broken, line 2: not a number: 'ten'");
  }
}

TEST(ProfileTest, ALinkProfileWithNoBarLoadsButIsNeverSimulated) {
  // A link profile parses, but constructing a Controller from it throws.
  const MachineProfile profile = ParseProfile("[link]\nhost = 127.0.0.1\nport = 1294\n", "link");
  ASSERT_TRUE(profile.link);
  QueueIo io;
  EXPECT_THROW(Controller(profile, io), std::invalid_argument);
}

TEST(ProfileTest, ChecksOfTheWholeProfileNameTheLineOfTheKeyAtFault) {
  // TestProfile is 25 lines long; what is added starts on line 26.
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {TestProfile("[machine]\ndrive = manual\n# more lines after it\n\n"),
       "profile t, line 27: the drive (line 27) and the %B88 reply (line 7) disagree"},
      {TestProfile("[bar]\nmaker = ACME\n[probe]\nnoise_um = 0.1\n"),
       "profile t, line 27: the bar maker must be MOORE or WEBBER"},
      {TestProfile("[bar]\nwidth = 0\n\n"), "profile t, line 27: the bar needs width > 0"},
      {TestProfile("[bar]\nup = +Y\n[axis y]\nmax = -5\n"),
       "profile t, line 27: the bar's axis, across and up directions must be three different "
       "axes"},
      {TestProfile("[axis y]\nmax = -5\n"), "profile t, line 27: [axis y] has min >= max"},
      {TestProfile("[probe]\ntip_diameter = 0\n"),
       "profile t, line 27: the tip diameter must be positive"},
      {"[machine]\ndrive = dcc\n",
       "profile t: the bar needs at least two faces ([bar] faces = count x pitch, or positions)"},
      {"# nothing but comments\n\n", "profile t: the profile is empty (it sets no key)"},
      {"", "profile t: the profile is empty (it sets no key)"},
  };
  for (const Case& c : cases) {
    try {
      ParseProfile(c.text, "t");
      // ADD_FAILURE rather than FAIL, so the loop goes on to the remaining cases.
      ADD_FAILURE() << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(ProfileTest, AProfilePathThatIsNoReadableFileSaysWhy) {
  std::string reason;
  EXPECT_FALSE(FindProfile(::testing::TempDir(), reason));
  EXPECT_NE(reason.find("is a folder, not a profile file"), std::string::npos) << reason;
  // A device (where the system shows it as a file: not Windows' NUL).
  EXPECT_FALSE(FindProfile(test_support::Device(), reason));
  if (std::filesystem::exists(test_support::Device())) {
    EXPECT_NE(reason.find("is not a regular file"), std::string::npos) << reason;
  }

  const std::string empty = ::testing::TempDir() + "quillon_empty.profile";
  // The temporary stream creates an empty file and closes it at once.
  std::ofstream{empty};
  EXPECT_FALSE(FindProfile(empty, reason));
  EXPECT_NE(reason.find("the profile is empty"), std::string::npos) << reason;
  // A file this process may not read (root reads everything: then it only
  // has to load or fail for its content, never as a missing machine).
  const bool unreadable = test_support::MakeUnreadable(empty);
  // The result is ignored; only the reason is checked.
  FindProfile(empty, reason);
  EXPECT_EQ(reason.find("No simulated machine"), std::string::npos) << reason;
  if (unreadable) {
    EXPECT_NE(reason.find("cannot be read: Permission denied"), std::string::npos) << reason;
  }
  std::remove(empty.c_str());
}

TEST(ProfileTest, ErrorMapInterpolatesAndAddsItsTerms) {
  AxisErrorMap map;
  map.scale_um_per_m = 10;
  map.table = {{0, 0}, {100, 2}, {200, -2}};
  // At 50 mm the table gives 1 um (halfway from 0 to 2) and the scale 10 um/m × 0.05 m = 0.5 um,
  // returned in mm. At 150 the table gives 0 and the scale 1.5 um.
  EXPECT_DOUBLE_EQ(map.ErrorAt(50), (0.5 + 1) / 1000);
  EXPECT_DOUBLE_EQ(map.ErrorAt(150), (1.5 + 0) / 1000);
  EXPECT_DOUBLE_EQ(map.ErrorAt(300), (3 - 2) / 1000.0);  // constant beyond the table
  map.table.clear();
  map.scale_um_per_m = 0;
  map.periodic_um = 1;
  map.period_mm = 40;
  // At 10 mm, a quarter of the 40 mm period, the periodic term equals its 1 um amplitude.
  EXPECT_NEAR(map.ErrorAt(10), 0.001, 1e-15);
}

TEST_F(ControllerTest, RefusesUnknownCommandsAndMalformedArguments) {
  Load();
  io.answers = {"face 0"};
  Run("QU");
  for (const char* line :
       {"XX",         "TC",          "TC X15",  "TC XI",        "TC QI5",      "AM X1,X2",
        "AM X",       "AM W5",       "MX",      "MX abc",       "MV PR,0",     "LV Q",
        "MO ninety",  "SR",          "RR 7",    "RF NOPE",      "SF bad name", "BP ON",
        "B2 ON",      "BO -1",       "IT",      "IT 11.7,20,3", "M9 A90",      "M9 A200,B0",
        "M9 A7,5,B0", "CF XX,19.05", "PM text", "PM @open",     "ME 1",        "#%B99",
        "#>SB2,1,2",  "#>SB2,1,x,3", "~9@x@",   "~1@x",         "~E x",        "",
        "MX  1",      "S2",          "~F"}) {
    // Each form must raise CommandError specifically, not just any exception.
    EXPECT_THROW(controller->Execute(line), CommandError) << line;
  }
}

TEST_F(ControllerTest, ExecutesEveryFormTheProgramSends) {
  Load();
  // One answer per QU in these runs; the check at the end proves every one was consumed.
  io.answers = {"face 0", "top 10,5", "top 100,5", "top 200,-5", "side 50", "side 200"};
  Run("IL;ME;IS;ZZ;PM;PM @a;b@;OW;OW @Position probe@;IT 11.7;IT 11.7,22.5;BO 10;OD 10;NO;XY");
  Run("QU @start@;MX PR;ES;SF STARTSTEP;MX -50.8;MZ 0;MY NPR;MV PR,0,0;EX;EY;EZ;CB");
  Run("QU;BM;QU;BM;QU;BM;BP OFF;LV Z;CB;QU;BM;QU;BM;B2;EO;MO 0;B2 OFF;SF OFFLN;NO");
  Run("YZ;MO -90;ZX;MO 90;NO;XY;RF OFFLN;EO;DF;SR 2;RR 2;ST 12.5,-3.25,0;SF PT1;RF PT1");
  // ST sets the point's coordinates directly, so X and Y read back exactly.
  EXPECT_DOUBLE_EQ(controller->replies().s(2, 0), 12.5);
  EXPECT_DOUBLE_EQ(controller->replies().s(3, 0), -3.25);
  Run("RF STARTSTEP;ES;M9 A90,B-45;CF FXOF,19.05;CF FX,19.05;CF SPOF19.05;SF SP19.05;MN;AH;MN;CH");
  Run("#>SB2, 1.0000125, .9999873, 1;#>RB2");
  // #>RB2 echoes the factors exactly as #>SB2 wrote them, leading ".9999873" included.
  EXPECT_EQ(controller->replies().s0d, "> 1.0000125, .9999873, 1");
  EXPECT_TRUE(io.answers.empty());
}

TEST_F(ControllerTest, DialogueFormsReachTheOperatorAndTheReport) {
  Load();
  io.answers = {"some text", "42", "2.5", "y"};
  Run("~1@Hello@;~1@ second form\r@;~1@ @");
  // The shown text drops the leading space and the trailing "\r"; "~1@ @" shows an empty line.
  EXPECT_EQ(io.shown, (std::vector<std::string>{"Hello", "second form", ""}));
  controller->Execute("~2@Name?@");
  EXPECT_EQ(controller->replies().s0d, "some text");
  controller->Execute("~3@Count?@");
  // Numeric answers arrive in s7, text answers in s0d.
  EXPECT_EQ(controller->replies().s7, 42);
  controller->Execute("~4@Length?@");
  EXPECT_EQ(controller->replies().s7, 2.5);
  controller->Execute("~5@Sure?@");
  EXPECT_EQ(controller->replies().s0d, "y");  // taken literally
  Run("~7@a;b@;~7@ @;~7@ line\r@;~7@~F@");
  // "a;b" stays whole because Split does not cut inside "@".
  EXPECT_EQ(io.report, (std::vector<std::string>{"a;b", "", "line", "~F"}));
  controller->Execute("~E -21,BB");
  EXPECT_EQ(io.shown.back(), "Error -21 (BB): A control word has a wrong argument");
}

TEST_F(ControllerTest, TouchedFacesCarryExactlyTheInjectedScaleError) {
  Load("[axis x]\nscale_um_per_m = 10\n");
  DatumOnFaceZero();
  const double radius = 1;
  for (int face : {1, 4, 9}) {
    // For face 4, u = 101.6 mm, and the injected error is 10e-6 × 101.6 = 1.016 um.
    const double u = 25.4 * face;
    // The surface reads u plus 10 um/m of the distance from face 0.
    EXPECT_NEAR(MeasureFace(face) + radius, u + 10e-6 * u, 1e-9) << face;
  }
}

TEST_F(ControllerTest, TableAndPeriodicErrorsShowAsTheDifferenceToFaceZero) {
  Load("[axis x]\nmap = 0:0, 1000:5\nperiodic_um = 0.5\nperiod_mm = 60\n");
  DatumOnFaceZero();
  const AxisErrorMap& map = controller->profile().axes[0];
  const double x0 = 100 - 1;  // probe centre on face 0
  const double x6 = x0 + 25.4 * 6;
  // The datum on face 0 cancels the error at x0, so only the difference between the two positions
  // remains.
  EXPECT_NEAR(MeasureFace(6) + 1, 25.4 * 6 + map.ErrorAt(x6) - map.ErrorAt(x0), 1e-9);
}

TEST_F(ControllerTest, TemperatureCommandCorrectsTheBarsExpansion) {
  Load("[bar]\ntemperature = 25\nexpansion_ppm = 11.7\n");
  DatumOnFaceZero();
  const double u = 25.4 * 9;
  // The bar stands 5 degrees above 20, so face 9 (228.6 mm) reads 228.6 × 58.5e-6 ≈ 13.4 um long.
  EXPECT_NEAR(MeasureFace(9) + 1, u * (1 + 11.7e-6 * 5), 1e-9);  // no correction
  Run("IT 11.7");                                                // the bar's own temperature
  DatumOnFaceZero();
  EXPECT_NEAR(MeasureFace(9) + 1, u, 1e-9);
  // Giving 20 as the second value leaves the 5-degree expansion uncorrected again.
  Run("IT 11.7,20");
  DatumOnFaceZero();
  EXPECT_NEAR(MeasureFace(9) + 1, u * (1 + 11.7e-6 * 5), 1e-9);
}

TEST_F(ControllerTest, AlignmentRemovesTheBarsMisalignment) {
  Load("[bar]\nyaw_mrad = 3\npitch_mrad = 2\n");
  DatumOnFaceZero();
  // The deviation of face 9 before alignment, kept for the final check that there was something to
  // remove.
  const double unaligned = MeasureFace(9) + 1 - 25.4 * 9;
  // Plane points on the top face, then line points on the side face.
  Run("CB;AM X12.7,Y6;TC ZI-25;BM;AM X120,Y-6;TC ZI-25;BM;AM X220,Y6;TC ZI-25;BM");
  Run("BP OFF;LV Z;CB");
  Run("AM X20,Y20.2;AM Z0;TC YI-15;BM;AM X210,Y20.2;AM Z0;TC YI-15;BM;AM Z20;B2;EO;MO 0");
  // RF STARTSTEP and a fresh touch of face 0 in the aligned frame; MX -0 sets that centre to 0, so
  // face 9's centre then reads 228.6 with no radius added.
  Run("RF STARTSTEP;ES;BO 6;AM X-7.5,Y0;AM Z0;TC XI15;AM Z20;ES;MX -0");
  EXPECT_NEAR(MeasureFace(9) - 25.4 * 9, 0, 1e-7);
  EXPECT_GT(std::fabs(unaligned), 1e-3);  // the misalignment was there to remove
}

TEST_F(ControllerTest, AWebberBarIsAlignedAndTouchedAgainstItsPositions) {
  // Ten faces at a 25 mm pitch, with the side face at -12.5 across the bar.
  Load("[bar]\nmaker = WEBBER\nfaces = 10 x 25\nside = -12.5\nyaw_mrad = 2\n");
  // Start face by hand; plane point 1 by hand sets the X and Y origin.
  io.answers = {"face 0", "top 10,-5"};
  Run("BO 10;OD 10;QU @face 0@;MX NPR;ES;SF STARTSTEP;MX -0;CB;QU @plane 1@;EX;EY;CB;BM;AM Z20");
  Run("AM X100,Y0;TC ZI-25;BM;AM X200,Y8;TC ZI-25;BM;BP OFF;LV Z;CB");
  Run("AM X20,Y-14.5;AM Z-8;TC YI15;BM;AM X190,Y-14.5;AM Z-8;TC YI15;BM;AM Z20;B2;EO;MO 0");
  // Faces are touched in -X here, from 7.5 mm beyond each face, and MX -0 zeroes the centre on
  // face 0.
  Run("RF STARTSTEP;ES;BO 6;AM X7.5,Y0;AM Z0;TC XI-15;AM Z20;ES;MX -0");
  Run("AM X232.5,Y0;AM Z0;TC XI-15");
  EXPECT_NEAR(X(), 225, 1e-7);  // face 9, its centre against the face as face 0's
}

TEST_F(ControllerTest, TouchesMeetTheFirstSurfaceOrFail) {
  Load();
  DatumOnFaceZero();
  Run("AM X14,Y0;AM Z0");                                     // in the pocket before face 1
  EXPECT_THROW(controller->Execute("TC XI5"), CommandError);  // face 1 is 11.4 mm away
  // A 30 mm touch from X14 meets face 1 at 25.4 first and stops there.
  Run("TC XI30");
  EXPECT_NEAR(X(), 25.4 - 1, 1e-9);                             // face 1, not face 2
  EXPECT_THROW(controller->Execute("AM X2000"), CommandError);  // beyond the travel
  Run("AM X12.7,Y5,Z20;TC ZI-25");
  // The top face lies at Z6, so the centre stops at 7.
  EXPECT_NEAR(controller->replies().s(4, 0), 6 + 1, 1e-9);  // the top face
}

TEST_F(ControllerTest, ManualMachineTakesEveryPointByHand) {
  Load("[machine]\ndrive = manual\n[controller]\n%B88 = %0\n");
  // A manual machine refuses motor moves and the AH command.
  EXPECT_THROW(controller->Execute("AM X10"), CommandError);
  EXPECT_THROW(controller->Execute("AH"), CommandError);
  io.answers = {"face 3", "sphere"};
  // The touch is asked of the operator, and the reading is in machine coordinates: face 0's
  // surface at X 100, plus 76.2, less the radius.
  Run("TC XI15");
  EXPECT_DOUBLE_EQ(X(), 100 + 25.4 * 3 - 1);  // machine coordinates, no datum yet
  Run("CH");
  EXPECT_EQ(io.asked.size(), 2u);
  io.answers = {"top 10,5"};  // CH wants the sphere
  EXPECT_THROW(controller->Execute("CH"), std::logic_error);
}

TEST_F(ControllerTest, DatumCommandsPlaceTheOriginRelativeToTheLastPoint) {
  Load();
  io.answers = {"face 2"};
  // QU touched face 2, and MX -50.8 gives that point X 50.8. MX PR then puts 0 on the surface
  // ahead (centre reads -1), and NPR on the other side (+1).
  Run("QU;MX -50.8");
  EXPECT_DOUBLE_EQ(X(), 50.8);  // face 2 reads its distance from face 0
  Run("MX 0");
  EXPECT_DOUBLE_EQ(X(), 0);
  Run("MX PR");
  EXPECT_DOUBLE_EQ(X(), -1);  // the surface in front of the probe is 0
  Run("MX NPR");
  EXPECT_DOUBLE_EQ(X(), 1);
  // SR 1 saves the frame, MX -10 changes it, and RR 1 restores it, so X reads 1 again.
  Run("SR 1;MX -10;RR 1");
  EXPECT_DOUBLE_EQ(X(), 1);
}

// The message of the command error `line` raises; empty when it executes.
std::string ErrorOf(Controller& controller, const std::string& line) {
  // Only CommandError is caught; any other exception propagates out of the test.
  try {
    controller.Execute(line);
  } catch (const CommandError& e) {
    return e.what();
  }
  return "";
}

TEST_F(ControllerTest, AProbePathThroughTheBarOrTheSphereIsACollision) {
  struct Case {
    const char* what;
    const char* extra;   // profile text
    const char* before;  // executed first
    const char* line;    // the command that collides
    const char* message;
  };
  const Case cases[] = {
      {"down onto the block between two pockets", "", "AM X10,Y0", "AM Z0",
       "collision: AM Z0 passes through the step bar"},
      {"along the bar below its top", "", "AM X14,Y0;AM Z0", "AM X100",
       "collision: AM X100 passes through the step bar"},
      {"to the next face without the retract", "", "AM X14,Y0;AM Z0;TC XI15", "AM X43.3,Y0",
       "collision: AM X43.3,Y0 passes through the step bar"},
      {"a touch the wrong way, into the block behind the pocket", "", "AM X14,Y0;AM Z0", "TC XI-15",
       "collision: TC XI-15 passes through the step bar"},
      {"a ball grazing the top by less than its radius", "", "AM X100,Y0,Z6.5", "AM X200",
       "collision: AM X200 passes through the step bar"},
      {"parking through the bar", "[machine]\npark = 200, 400, 50\n", "", "MN",
       "collision: MN passes through the step bar"},
      {"into the reference sphere (machine coordinates)", "[sphere]\ndiameter = 19.05\n", "",
       "AM X800,Y100,Z60", "collision: AM X800,Y100,Z60 passes through the reference sphere"},
      {"a touch that starts inside the bar", "[machine]\nstart = 110, 400, 90\n", "", "TC XI5",
       "collision: TC XI5 starts inside the step bar"},
  };
  for (const Case& c : cases) {
    Load(c.extra);
    // Profiles with extra text start or park the probe where the case needs it, so only the plain
    // profile gets the face-0 datum.
    if (std::string(c.extra).empty()) DatumOnFaceZero();
    if (*c.before) Run(c.before);
    const Vec3 before = controller->probe();
    EXPECT_EQ(ErrorOf(*controller, c.line), c.message) << c.what;
    // A refused move must leave the probe exactly where it was.
    EXPECT_EQ(Norm(controller->probe() - before), 0) << c.what << ": the probe moved";
  }
}

TEST_F(ControllerTest, TheMeasurementsApproachesPassClear) {
  // Every face from the pocket in front of it, 7.5 mm off, with a retract
  // between faces; a sweep over the top at a radius's height and a park.
  Load("[probe]\ntip_diameter = 4\n");
  io.answers.push_back("face 0");
  // A 4 mm tip has a 2 mm radius, so each face's centre reads 2 short of 25.4 × face.
  Run("QU @face 0@;MX PR;ES;AM XI-1;AM Z20");
  for (int face = 0; face <= 10; ++face) {
    Run("BO 6;AM X" + std::to_string(25.4 * face - 7.5) + ",Y0;AM Z0;TC XI15;AM Z20");
    EXPECT_NEAR(X(), 25.4 * face - 2, 1e-6);
  }
  Run("AM X-20,Y0,Z8;AM X300;AM Z20;MN");
}

TEST_F(ControllerTest, TheOperatorMovesTheBarAlongItsLength) {
  // Face 5 is 50 um long, so it stands at 127.05 mm.
  Load("[bar]\ndeviations_um = 0, 0, 0, 0, 0, 50\n");
  DatumOnFaceZero();
  EXPECT_NEAR(MeasureFace(5), 127.05 - 1, 1e-9);
  std::string done, why;
  // MoveBar returns whether the move happened, with the operator's message in done or the reason
  // in why.
  ASSERT_TRUE(controller->MoveBar(0, 5, done, why)) << why;
  EXPECT_EQ(done, "The bar is moved 127.05 mm along its length: face 0 stands where face 5 stood.");
  EXPECT_NEAR(MeasureFace(5), 127.05 - 1, 1e-9);  // face 0, where face 5 stood
  EXPECT_NEAR(MeasureFace(10), 254.1 - 1, 1e-9);  // face 5 now, 127.05 beyond where it stood
  ASSERT_TRUE(controller->MoveBar(5, 0, done, why)) << why;
  EXPECT_NEAR(MeasureFace(5), 127.05 - 1, 1e-9);  // back where it was

  struct Refusal {
    int face, to;
    const char* why;
  };
  const Refusal refusals[] = {
      {0, 11, "the bar has faces 0 to 10"},
      {-1, 2, "the bar has faces 0 to 10"},
      {5, 0, "the bar would leave the travel of X"},  // face 0 would stand at X -27
  };
  for (const Refusal& r : refusals) {
    EXPECT_FALSE(controller->MoveBar(r.face, r.to, done, why));
    EXPECT_EQ(why, r.why);
  }
  // A probe down in a pocket stands in the bar's way.
  Run("AM X14,Y0;AM Z0");
  EXPECT_FALSE(controller->MoveBar(0, 1, done, why));
  EXPECT_EQ(why, "the bar would run into the probe: move the probe clear of the bar first");
  // On a manual machine the operator lifts the probe clear by hand.
  Load("[machine]\ndrive = manual\n[controller]\n%B88 = %0\n");
  io.answers = {"face 3"};
  Run("QU");
  EXPECT_TRUE(controller->MoveBar(0, 1, done, why)) << why;
}

}  // namespace
}  // namespace sim
