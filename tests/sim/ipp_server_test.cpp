// The simulated machine served over I++ DME, line by line: the server keeps
// to the protocol strictly and moves, touches and takes points by hand on
// its simulated machine.
#include "sim/ipp_server.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim/ipp_serve.h"
#include "sim_test_support.h"

namespace sim {
namespace {

using Lines = std::vector<std::string>;

// Start builds the chain the server talks to: a script stream read by an OperatorConsole, wrapped
// in a ConsoleOperator that the IppServer uses as the operator at the machine. Bar moves are
// handed to the server's simulated machine, and a key press throws KeyPressed with the key's name.
class IppServerTest : public ::testing::Test {
 protected:
  void Start(const std::string& extra = "", const std::string& operator_script = "") {
    script_.str(operator_script);
    console_ = std::make_unique<OperatorConsole>(script_, "ippd.answers", screen_, errors_);
    at_machine_ = std::make_unique<ConsoleOperator>(*console_);
    IppServerOptions options;
    options.tools = {{"Probe1", {0, 0}}, {"Side", {90, -90}}};
    // Sleeping only adds to slept_ms_, so move times cost no real time and the test can check
    // their total.
    options.sleep = [this](std::int64_t ms) { slept_ms_ += ms; };
    server_ = std::make_unique<IppServer>(ParseProfile(testing::TestProfile(extra), "test"),
                                          *at_machine_, options);
    console_->set_bar_mover([this](int face, int to, std::string& done, std::string& why) {
      return server_->machine().MoveBar(face, to, done, why);
    });
    console_->set_key_handler([](const std::string& name) { throw KeyPressed{name}; });
  }
  // Tags are five digits counted from 1, so the first command goes out as "00001 Home()".
  Lines Send(const std::string& command) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "%05d", next_++);
    return server_->Handle(tag + (" " + command));
  }
  // The data of `command`'s data replies, without their tags.
  Lines Data(const std::string& command) {
    // Only data replies are kept, a five-character tag followed by " # ", and the first 8
    // characters are cut, leaving for example "IsHomed(0)".
    Lines data;
    for (const auto& line : Send(command))
      if (line.size() > 8 && line.compare(5, 3, " # ") == 0) data.push_back(line.substr(8));
    return data;
  }
  // Reparses the first data line under a dummy tag; a coordinate the reply lacks reads as -1, and
  // an unreadable reply gives a default Vec3.
  static Vec3 Point(const Lines& data) {
    std::string why;
    const auto reply = ipp::ParseReply("00001 # " + (data.empty() ? "" : data[0]), why);
    if (!reply) return {};
    return {ipp::NumberOf(reply->items, "X").value_or(-1),
            ipp::NumberOf(reply->items, "Y").value_or(-1),
            ipp::NumberOf(reply->items, "Z").value_or(-1)};
  }
  // The last reply of `command`: "%" when it completed, else the error.
  std::string Outcome(const std::string& command) {
    const Lines replies = Send(command);
    return replies.empty() ? "" : replies.back().substr(6);
  }

  std::istringstream script_;
  std::ostringstream screen_, errors_;
  std::unique_ptr<OperatorConsole> console_;
  std::unique_ptr<ConsoleOperator> at_machine_;
  std::unique_ptr<IppServer> server_;
  std::int64_t slept_ms_ = 0;
  int next_ = 1;
};

// Before StartSession, Home fails with severity 3; from then on ordinary commands, StartSession
// included, get 0514 until ClearAllErrors, while the fast queue still answers. Each later failure
// of severity 2 or 3 leaves the same state, which is why ClearAllErrors follows each one.
TEST_F(IppServerTest, TheProtocolIsKeptStrictly) {
  Start();
  EXPECT_EQ(Outcome("Home()"),
            "! Error(3, 0508, \"Home\", \"Bad context: no session (StartSession() first)\")");
  EXPECT_EQ(server_->Handle("E0001 GetErrStatusE()"),
            (Lines{"E0001 &", "E0001 # ErrStatus(1)", "E0001 %"}))
      << "the fast queue answers in an error state";
  EXPECT_EQ(Outcome("StartSession()"),
            "! Error(2, 0514, \"StartSession\", \"Use ClearAllErrors to continue\")");
  // NewClient clears the error state, so StartSession now succeeds.
  server_->NewClient();
  EXPECT_EQ(Outcome("StartSession()"), "%");
  EXPECT_EQ(Outcome("StartSession()"),
            "! Error(3, 0508, \"StartSession\", \"Bad context: a session is already open\")");
  EXPECT_EQ(Outcome("IsHomed()"),
            "! Error(2, 0514, \"IsHomed\", \"Use ClearAllErrors to continue\")");
  EXPECT_EQ(Outcome("ClearAllErrors()"), "%");
  EXPECT_EQ(Data("IsHomed()"), (Lines{"IsHomed(0)"}));
  EXPECT_EQ(Outcome("GoTo(X(400))"), "! Error(2, 0507, \"GoTo\", \"Machine not homed\")");
  EXPECT_EQ(Outcome("ClearAllErrors()"), "%");
  // A space before the parenthesis is syntax error 0008 with an empty command name; no
  // ClearAllErrors follows, so the Home below still meets the error state.
  EXPECT_EQ(Outcome("Home ()"), "! Error(3, 0008, \"\", \"expected '(' after Home\")");
  EXPECT_EQ(server_->Malformed("a line not ended by CR LF"),
            (Lines{"00000 ! Error(3, 0008, \"\", \"Protocol error: a line not ended by CR LF\")"}));
  EXPECT_EQ(Outcome("Home()"), "! Error(2, 0514, \"Home\", \"Use ClearAllErrors to continue\")");
  EXPECT_EQ(Outcome("ClearAllErrors()"), "%");
  EXPECT_EQ(Outcome("Home()"), "%");
  EXPECT_EQ(Data("IsHomed()"), (Lines{"IsHomed(1)"}));
  EXPECT_EQ(Outcome("Fly()"), "! Error(3, 0501, \"Fly\", \"Unsupported command\")");
  EXPECT_EQ(Outcome("ClearAllErrors()"), "%");
  EXPECT_EQ(Outcome("SetCoordSystem(PartCsy)"),
            "! Error(3, 0506, \"SetCoordSystem\", \"Argument not supported: only MachineCsy\")");
  EXPECT_EQ(Outcome("ClearAllErrors()"), "%");
  EXPECT_EQ(Data("EnumTools()"), (Lines{"\"Probe1\"", "\"Side\""}));
  EXPECT_EQ(Outcome("EndSession()"), "%");
  EXPECT_TRUE(server_->ended());
}

TEST_F(IppServerTest, MovesTouchesAndTheHeadActOnTheSimulatedMachine) {
  Start("[machine]\nmove_time_ms = 100\n");
  for (const char* c : {"StartSession()", "Home()", "SetCoordSystem(MachineCsy)"})
    ASSERT_EQ(Outcome(c), "%") << c;
  // Down into the pocket in front of face 3 (X 176.2; a MOORE bar's faces
  // look towards face 0, here -X).
  ASSERT_EQ(Outcome("GoTo(X(170), Y(400), Z(140))"), "%");
  ASSERT_EQ(Outcome("GoTo(Z(95))"), "%");
  EXPECT_EQ(Data("Get(Z(), X())"), (Lines{"Z(95), X(170)"}))
      << "axes left out of a GoTo stay; Get answers what it is asked, in order";
  ASSERT_EQ(Outcome("SetProp(Tool.PtMeasPar.Approach(10), Tool.PtMeasPar.Search(0), "
                    "Tool.PtMeasPar.Retract(2))"),
            "%");
  // Face 3 lies at X 176.2 and the reported point is 175.2, one less; the retract of 2 then moves
  // along IJK(-1, 0, 0), from 175.2 to 173.2.
  const Vec3 touched = Point(Data("PtMeas(X(180), Y(400), Z(95), IJK(-1, 0, 0))"));
  EXPECT_NEAR(touched.x, 175.2, 1e-9);
  EXPECT_NEAR(touched.y, 400, 1e-9);
  EXPECT_NEAR(touched.z, 95, 1e-9);
  EXPECT_NEAR(Point(Data("Get(X(), Y(), Z())")).x, 173.2, 1e-9)
      << "the probe backs off by the retract distance";
  // X 200 lies past face 3, so the path crosses the bar and the collision comes with severity 2.
  EXPECT_EQ(Outcome("PtMeas(X(200), Y(400), Z(95), IJK(-1, 0, 0))"),
            "! Error(2, 2504, \"PtMeas\", \"Collision: collision: PtMeas passes through the step "
            "bar\")");
  EXPECT_EQ(Outcome("ClearAllErrors()"), "%");
  EXPECT_EQ(Outcome("PtMeas(X(180), Y(400), Z(95), IJK(0, 0, 0))"),
            "! Error(2, 1010, \"PtMeas\", \"Vector has no norm\")");
  EXPECT_EQ(Outcome("ClearAllErrors()"), "%");
  EXPECT_EQ(Outcome("GoTo(X(1234.5))"),
            "! Error(3, 1008, \"GoTo\", \"Target position out of machine volume: target outside "
            "the travel of X (1234.5 mm)\")");
  EXPECT_EQ(Outcome("ClearAllErrors()"), "%");
  // Retract 80 is clamped and only warned about: the severity 1 warning comes between & and %, and
  // the next command runs without ClearAllErrors.
  const Lines warned = Send("SetProp(Tool.PtMeasPar.Retract(80))");
  ASSERT_EQ(warned.size(), 3u);
  EXPECT_EQ(warned[1].substr(6),
            "! Error(1, 0504, \"SetProp\", \"Argument out of range, clamped: "
            "Tool.PtMeasPar.Retract\")");
  EXPECT_EQ(warned[2].substr(6), "%") << "a warning does not abort";
  EXPECT_EQ(Outcome("ChangeTool(\"Side\")"), "%");
  // Tool.A and Tool.B answer the angles the options gave the Side tool.
  EXPECT_EQ(Data("Get(Tool.A(), Tool.B())"), (Lines{"Tool.A(90), Tool.B(-90)"}));
  EXPECT_EQ(Outcome("GoTo(Tool.A(120))"),
            "! Error(3, 2505, \"GoTo\", \"Specified angle out of range\")");
  EXPECT_EQ(Outcome("ClearAllErrors()"), "%");
  EXPECT_EQ(Outcome("ChangeTool(\"Nope\")"),
            "! Error(3, 1502, \"ChangeTool\", \"Tool not found: Nope\")");
  EXPECT_EQ(slept_ms_, 300) << "two moves and a head turn take the machine's time";
}

// On a manual machine the operator script does the work: the bar is moved, face 1 is touched, the
// key Done is pressed and the sphere is touched. Each EnableUser answers &, % and then one event
// under tag E0000 carrying what the next script step produced.
TEST_F(IppServerTest, ThePointsTheOperatorTakesByHandComeAsEvents) {
  Start("[machine]\ndrive = manual\n[controller]\n%B88 = %0\n",
        "move bar face 0 to 1\ntouch face 1\nkey Done\ntouch sphere\n");
  for (const char* c : {"StartSession()", "Home()"}) ASSERT_EQ(Outcome(c), "%") << c;
  const Lines point = Send("EnableUser()");
  ASSERT_EQ(point.size(), 3u);
  EXPECT_EQ(point[1].substr(6), "%");
  // The event's data are read like any data reply; with face 1 where face 2 stood, X works out as
  // 100 + 2 × 25.4 − 1 = 149.8.
  ASSERT_EQ(point[2].substr(0, 8), "E0000 # ");
  // Face 1 now stands where face 2 stood.
  EXPECT_NEAR(Point({point[2].substr(8)}).x, 100 + 2 * 25.4 - 1, 1e-9);
  // The KeyPressed thrown by the key handler for Done comes back as a KeyPress event.
  EXPECT_EQ(Send("EnableUser()")[2], "E0000 # KeyPress(\"Done\")");
  EXPECT_EQ(Outcome("ReQualify()"), "%") << "a manual machine: the operator touches the sphere";
  EXPECT_EQ(errors_.str(), "");
}

}  // namespace
}  // namespace sim
