// Quillon measuring a machine over I++ DME: the simulated machine served on
// the loopback (as quillon-ippd serves it), Quillon linked to it by a profile
// with a [link] section. Every measurement case of menu choice 1 gives the
// deviations of the in-process run; menu choices 2 and 4 work through the
// link, menu choice 3 says that nothing is written; and a server that cannot
// be reached, drops the connection, answers garbage or stays silent gives
// one clear line and no hang.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "measurement_cases.h"
#include "served_machine.h"
#include "session_runner.h"
#include "sim/builtin_profiles.h"

namespace {

using namespace measurement_cases;

struct LinkedRun {
  int status = -1;
  int command_errors = 0;
  std::string screen, errors, log;
  std::vector<std::string> report;
  std::vector<std::string> invalid_reasons;
};

// Runs one session whose profile links it to a served machine. The `ipp_log` stream collects the
// I++ DME traffic that the tests search later. The clock is manual, so the session's own waits
// take no real time.
LinkedRun RunLinked(const std::string& key, const std::string& answers) {
  std::istringstream script(answers);
  std::ostringstream screen, errors, report, log;
  sim::OperatorConsole console(script, "link.answers", screen, errors);
  platform::ManualClock clock;  // Quillon's own waits take no real time
  app::Session session = e2e::SimulatorSession(key, report, &clock);
  session.ipp_log = &log;
  std::vector<std::string> reasons;
  // Must be set before the session is moved into RunSession. It fills `reasons` from the completed
  // measurement, and stays empty when the measurement can be one of the bar.
  KeepInvalidReasons(session, reasons);
  const app::SessionResult result = app::RunSession(std::move(session), console, errors);
  // The fields go in declaration order. The report is left empty here and filled one element per
  // line of the report stream below.
  LinkedRun r{result.exit_status,
              result.command_errors,
              screen.str(),
              errors.str(),
              log.str(),
              {},
              reasons};
  std::istringstream lines(report.str());
  for (std::string line; std::getline(lines, line);) r.report.push_back(line);
  return r;
}

// What the operator does at the machine (touches, the bar moved) goes to
// the server's operator; the answers to Quillon's questions stay Quillon's.
void SplitScript(const std::string& script, std::string& quillon, std::string& at_machine) {
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    // `rfind(prefix, 0) == 0` is a prefix test. For example, "touch face 0" and "move bar face 0
    // to 18" go to the machine's operator, while "Y" or "600" stay in Quillon's script.
    const bool machine = line.rfind("touch", 0) == 0 || line.rfind("move bar", 0) == 0;
    (machine ? at_machine : quillon) += line + "\n";
  }
}

// The file goes under the per-process temp name and is written in binary, so the text is kept byte
// for byte. The temporary stream closes at the end of the statement, before the path is used.
std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = Temp(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Measures one case twice, first in process and then through a served machine on the loopback. It
// then checks that both reports give the same deviations within 0.1 um.
void MeasureBothWays(const Lie& l, const Options& o) {
  SCOPED_TRACE(std::string(l.what) + (o.dcc ? ", motor-driven" : ", manual"));
  const std::string profile_text = ProfileFor(l, o);
  std::string bar_text, error;
  ASSERT_TRUE(quillon::StepBarDataText(DataFor(l), bar_text, error)) << error;
  const std::string bar_path = WriteFile("link.dat", bar_text);
  const std::string script = ScriptFor(l, o, bar_path);

  // The in-process run is the reference; its report and invalid reasons are what the linked run
  // must match.
  const Outcome local = RunOn(WriteFile("local.profile", profile_text), script);
  ASSERT_EQ(local.status, host::kExitOk) << local.errors << local.screen;

  std::string quillon_script, machine_script;
  SplitScript(script, quillon_script, machine_script);
  // The served machine gets only the touches and bar moves. Quillon's answers go to the linked
  // session.
  e2e::ServedMachine served(sim::ParseProfile(profile_text, "served"), machine_script);
  // The linked profile is the same machine plus a [link] section for the server's port, and a
  // `part_temperature` line taken from the case's options.
  const LinkedRun linked = RunLinked(
      WriteFile("linked.profile", profile_text + e2e::LinkSection(served.port()) +
                                      "part_temperature = " + std::to_string(o.temperature) + "\n"),
      quillon_script);
  // The server is stopped before its own errors are read below.
  served.Stop();
  ASSERT_EQ(linked.status, host::kExitOk) << linked.errors << linked.screen;
  EXPECT_EQ(linked.command_errors, 0) << linked.screen;
  EXPECT_EQ(served.errors(), "");

  // The start face of a continuation pass is read from the data object
  // either way, so the link finds a bar left where it was as well.
  EXPECT_EQ(linked.invalid_reasons.size(), local.invalid_reasons.size());
  // There are invalid reasons exactly in the cases where the operator left the bar unmoved.
  EXPECT_EQ(linked.invalid_reasons.empty(), !o.not_moved);

  const auto expected = Table(local.report), got = Table(linked.report);
  ASSERT_EQ(got.size(), expected.size()) << linked.screen;
  ASSERT_FALSE(got.empty());
  // 1 um is 39.37 microinches, so a report in inches is compared at 3.937 and a metric one at 0.1.
  const double tolerance = o.metric ? 0.1 : 0.1 * 39.37;  // 0.1 um
  // `p` walks the report's points and `r` the deviation columns of each point.
  for (std::size_t p = 0; p < got.size(); ++p) {
    ASSERT_EQ(got[p].size(), expected[p].size());
    for (std::size_t r = 0; r < got[p].size(); ++r)
      EXPECT_NEAR(got[p][r], expected[p][r], tolerance) << "point " << p + 1;
  }
}

TEST(IppLinkTest, EveryBarOrientationGivesTheDeviationsOfTheInProcessRun) {
  // Each orientation row is run on both a motor-driven and a manual machine.
  for (bool dcc : {true, false})
    for (const Case& c : EveryOrientation(dcc)) MeasureBothWays(*c.lie, c.options);
}

TEST(IppLinkTest, ContinuationPassesRunsInInchesAndTheTemperatureGoThroughTheLink) {
  // NotMovedBar(false) keeps only the first orientation among the motor-driven cases, plus every
  // manual one.
  for (const auto& group : {MovedBar(), NotMovedBar(false), ThreeRunsInInches(), WarmBar()})
    for (const Case& c : group) MeasureBothWays(*c.lie, c.options);
}

// Returns the text of the built-in profile with this name, or an empty string when there is none.
std::string BuiltIn(const std::string& name) {
  for (const auto& [n, text] : sim::BuiltInProfiles())
    if (n == name) return text;
  return "";
}

TEST(IppLinkTest, TheProbeHeadIsTurnedAndCalibratedThroughTheLink) {
  // A motor-driven machine: both angle pairs by head turn, one by the tool
  // the profile names; the calibration is ReQualify().
  {
    e2e::ServedMachine served(sim::ParseProfile(BuiltIn("demo"), "demo"), "");
    const std::string profile =
        WriteFile("probe.profile",
                  BuiltIn("demo") + e2e::LinkSection(served.port()) + "tool A0,B0 = Probe1\n");
    const LinkedRun r = RunLinked(profile, "2\nY\n90\n-45\nY\n0\n0\nN\nY\nN\n5\n");
    served.Stop();
    EXPECT_EQ(r.status, host::kExitOk) << r.errors;
    EXPECT_EQ(r.command_errors, 0) << r.screen;
    // Each command only has to appear somewhere in the log; their order is not checked.
    for (const char* line : {"GoTo(Tool.A(90), Tool.B(-45))", "ChangeTool(\"Probe1\")",
                             "Get(Tool.A(), Tool.B())", "ReQualify()", "EndSession()"})
      EXPECT_NE(r.log.find(line), std::string::npos) << line << "\n" << r.log;
  }
  // A manual machine: the operator at the machine touches the sphere; a
  // sphere of another diameter is refused before anything moves.
  {
    // The served machine's operator touches the sphere, since the manual machine cannot.
    e2e::ServedMachine served(sim::ParseProfile(BuiltIn("manual"), "manual"), "touch sphere\n");
    const std::string profile =
        WriteFile("probe-manual.profile", BuiltIn("manual") + e2e::LinkSection(served.port()));
    const LinkedRun r = RunLinked(profile, "2\nN\nY\nN\n5\n");
    served.Stop();
    EXPECT_EQ(r.status, host::kExitOk) << r.errors;
    EXPECT_EQ(r.command_errors, 0) << r.screen;
    EXPECT_NE(r.log.find("ReQualify()"), std::string::npos) << r.log;
    EXPECT_NE(r.screen.find("(at the machine)"), std::string::npos) << r.screen;
  }
  {
    e2e::ServedMachine served(sim::ParseProfile(BuiltIn("demo"), "demo"), "");
    const std::string profile =
        WriteFile("probe-sphere.profile",
                  BuiltIn("demo") + e2e::LinkSection(served.port()) + "sphere_diameter = 25\n");
    // The profile's sphere diameter of 25 disagrees with the 19.05 the test expects, so exactly
    // one command error is counted. The exit status is not checked in this case.
    const LinkedRun r = RunLinked(profile, "2\nN\nY\nN\n5\n");
    served.Stop();
    EXPECT_EQ(r.command_errors, 1) << r.screen;
    EXPECT_NE(r.screen.find("the reference sphere measures 25 mm, not 19.05"), std::string::npos)
        << r.screen;
  }
}

TEST(IppLinkTest, TheCompensationUpdateSaysThatNothingIsWritten) {
  e2e::ServedMachine served(sim::ParseProfile(BuiltIn("demo"), "demo"), "");
  const std::string profile =
      WriteFile("comp.profile", BuiltIn("demo") + e2e::LinkSection(served.port()));
  const LinkedRun r = RunLinked(profile, "3\nN\nY\n1.00001\n\n\n5\n");
  served.Stop();
  EXPECT_EQ(r.status, host::kExitOk) << r.errors;
  EXPECT_EQ(r.command_errors, 0);
  EXPECT_NE(r.screen.find("Nothing was written: the new correction values are not in the "
                          "controller."),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("nothing is written: the controller's axis correction record cannot "
                          "be written over I++ DME"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("have been written"), std::string::npos) << r.screen;
  // No "SB2" may appear in the I++ log.
  EXPECT_EQ(r.log.find("SB2"), std::string::npos) << "nothing of it goes on the wire";
}

TEST(IppLinkTest, ANewBarIsDescribedWithPointsTouchedThroughTheLink) {
  std::ifstream in(std::string(QUILLON_SOURCE_DIR) + "/examples/new-bar.answers");
  std::string script;
  for (std::string line; std::getline(in, line);) {
    // The example's data file name is replaced by a placeholder temp path. `with` swaps the
    // placeholder for a file per run, so the two runs write different files.
    if (line == "new-bar.dat") line = Temp("%.dat");
    script += line + "\n";
  }
  auto with = [&](const std::string& name) {
    std::string s = script;
    // Replaces the first occurrence only. If the placeholder were missing, `find` would return
    // npos and `replace` would throw std::out_of_range.
    s.replace(s.find(Temp("%.dat")), Temp("%.dat").size(), Temp(name));
    return s;
  };
  const Outcome local = RunOn("demo", with("local-bar.dat"));
  ASSERT_EQ(local.status, host::kExitOk) << local.errors;
  std::string quillon_script, machine_script;
  SplitScript(with("linked-bar.dat"), quillon_script, machine_script);
  e2e::ServedMachine served(sim::ParseProfile(BuiltIn("demo"), "demo"), machine_script);
  const LinkedRun r = RunLinked(
      WriteFile("bar.profile", BuiltIn("demo") + e2e::LinkSection(served.port())), quillon_script);
  served.Stop();
  ASSERT_EQ(r.status, host::kExitOk) << r.errors << r.screen;
  EXPECT_EQ(r.command_errors, 0) << r.screen;
  auto read = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  };
  EXPECT_FALSE(read(Temp("local-bar.dat")).empty());
  // The bar file described through the link must equal the in-process one byte for byte.
  EXPECT_EQ(read(Temp("linked-bar.dat")), read(Temp("local-bar.dat")));
}

// A server that answers like quillon-ippd for its first `good` lines, then
// misbehaves as `mode` says.
class FaultyServer {
 public:
  enum class Mode { kDrop, kGarbage, kSilent };
  // Members are built in declaration order: script_ and screen_ first, then the console that reads
  // and writes them (screen_ takes both the screen and the errors). After that comes the operator
  // over the console, then the I++ server. The listener takes port 0, so the system picks a free
  // port. The serving thread starts last, once the listener exists.
  FaultyServer(Mode mode, int good)
      : console_(script_, "faulty.answers", screen_, screen_),
        at_machine_(console_),
        server_(sim::ParseProfile(BuiltIn("demo"), "demo"), at_machine_) {
    std::string error;
    listener_ = platform::ListenTcp("127.0.0.1", 0, error);
    thread_ = std::thread([this, mode, good] { Serve(mode, good); });
  }
  // Serve checks stop_ at least every 200 ms, so the join returns shortly after the flag is set.
  ~FaultyServer() {
    stop_ = true;
    thread_.join();
  }
  int port() const { return listener_->port(); }

 private:
  // Accepts one connection, polling 200 ms at a time until a client comes or stop_ is set. It then
  // reads lines. The first `good` lines get the server's real replies. After that, kDrop returns
  // and ends the connection, kGarbage answers with an unparsable line, and kSilent reads on
  // without answering. A timeout keeps it waiting; any other non-data status ends it.
  void Serve(Mode mode, int good) {
    std::string error;
    std::unique_ptr<platform::TcpConnection> c;
    while (!c && !stop_) c = listener_->Accept(200, error);
    if (!c) return;
    sim::ipp::LineSplitter lines;
    for (int n = 0; !stop_;) {
      const auto received = c->Receive(200);
      if (received.status == platform::TcpConnection::Status::kTimeout) continue;
      if (received.status != platform::TcpConnection::Status::kData) return;
      lines.Feed(received.bytes);
      while (auto line = lines.Next()) {
        if (n++ < good) {
          std::string bytes;
          for (const auto& reply : server_.Handle(line->text)) bytes += reply + "\r\n";
          c->Send(bytes, error);
        } else if (mode == Mode::kDrop) {
          return;
        } else if (mode == Mode::kGarbage) {
          // Echoes the command's first five characters followed by " &", then sends "hello there".
          // The test expects the client to quote that line in its error.
          c->Send(line->text.substr(0, 5) + " &\r\nhello there\r\n", error);
        }
      }
    }
  }

  std::istringstream script_;
  std::ostringstream screen_;
  sim::OperatorConsole console_;
  sim::ConsoleOperator at_machine_;
  sim::IppServer server_;
  std::unique_ptr<platform::TcpListener> listener_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(IppLinkTest, AServerThatFailsGivesOneClearLineAndNoHang) {
  // Leaving the menu parks the machine: StartSession, SetCoordSystem,
  // IsHomed, Home, then the GoTo to the park position, where the fault
  // strikes mid-batch.
  struct Case {
    const char* what;
    FaultyServer::Mode mode;
    std::string message;
  } cases[] = {
      {"dropped", FaultyServer::Mode::kDrop,
       "the I++ DME server closed the connection during GoTo"},
      {"garbage", FaultyServer::Mode::kGarbage,
       "the I++ DME server sent a reply that does not parse (a reply without a valid tag) during "
       "GoTo: 'hello there'"},
      {"silent", FaultyServer::Mode::kSilent,
       "the I++ DME server did not answer GoTo within 0.5 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // good = 4 answers StartSession, SetCoordSystem, IsHomed and Home, so the fault strikes at the
    // fifth command, the GoTo. The link's 0.5 s timeout is what the silent case's message quotes.
    FaultyServer server(c.mode, 4);
    const LinkedRun r = RunLinked(
        WriteFile("faulty.profile", BuiltIn("demo") + e2e::LinkSection(server.port(), 0.5)), "5\n");
    EXPECT_EQ(r.status, host::kExitOk) << r.errors;
    EXPECT_EQ(r.command_errors, 1);
    EXPECT_NE(r.screen.find("Command error in \"MN\": " + c.message + "\n"), std::string::npos)
        << r.screen;
    EXPECT_NE(r.log.find("# " + c.message), std::string::npos) << r.log;
  }
  // Nothing listens on a port that was just given up.
  int port;
  {
    std::string error;
    port = platform::ListenTcp("127.0.0.1", 0, error)->port();
  }
  const LinkedRun r =
      RunLinked(WriteFile("nobody.profile", BuiltIn("demo") + e2e::LinkSection(port, 0.5)), "5\n");
  EXPECT_EQ(r.status, host::kExitOk) << r.errors;
  EXPECT_NE(r.screen.find("Command error in \"MN\": the I++ DME server at 127.0.0.1:" +
                          std::to_string(port) + " cannot be reached: Connection refused"),
            std::string::npos)
      << r.screen;
}

}  // namespace
