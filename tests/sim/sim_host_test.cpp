/*
 * Tests the simulated host end to end. Each test builds a SimHost over a FakePlatform and an
 * OperatorConsole that reads the operator's answers from a string script, registers it, and
 * connects a HostLink to it. Commands and posted batches then flow from the link into the
 * simulator. What the simulator shows goes to `out` and script failures go to `err`; each batch is
 * also written as a JSON line to `transcript`, with its report lines going to `report`. Program
 * ends are caught as exit statuses through EndStatus.
 */
#include "sim/sim_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/app_error.h"
#include "host/commands.h"
#include "host/host_link.h"
#include "platform/fake/fake_platform.h"
#include "platform/hive/hive_registry.h"
#include "sim_test_support.h"

namespace sim {
namespace {

using testing::EndStatus;

// Loads no strings and accepts any language, so attaching the agent does not depend on a string
// table.
class NoLanguage : public host::LanguageSelector {
 public:
  void InitStrings() override {}
  bool SetLanguage(std::int32_t&) override { return true; }
};

class SimHostTest : public ::testing::Test {
 protected:
  // Order matters: the console must exist before the SimHost that refers to it, and the host must
  // be registered and the command line set before ConnectToHost, which picks the machine by that
  // key ("nowhere" is refused, "demo" is known). 1033 is the English locale.
  void Start(const std::string& answers, const std::string& key = "demo",
             std::int32_t language = 1033) {
    // Each line of `answers` is one operator reply, taken in order by the console's prompts.
    script.str(answers);
    console = std::make_unique<OperatorConsole>(script, "t.answers", out, err);
    // The transcript and report streams receive each batch's JSON record and report lines; hosts
    // built without them in other tests pass no such streams.
    sim = std::make_shared<SimHost>(platform, objects, *console,
                                    SimOptions{language, &transcript, &report});
    sim->Register();
    platform.command_line = key;
    link.ConnectToHost();
  }
  // All lines go out as one batch, so skip markers and the error halt act across the whole list;
  // this needs Start first, because the link has no agent before it connects.
  void Post(const std::vector<std::string>& lines) {
    for (const auto& line : lines) link.gAgent->Add(line);
    link.gAgent->Send();
  }

  platform::FakePlatform platform;
  host::ObjectRegistry objects;
  NoLanguage language;
  // Declared after platform, objects and language, which it is given; member order fixes
  // construction order.
  host::HostLink link{platform, objects, language};
  host::Commands commands{link};
  std::istringstream script;
  std::ostringstream out, err, transcript, report;
  // Held by pointer so that Start, or a test, can build it afresh over a newly filled script.
  std::unique_ptr<OperatorConsole> console;
  std::shared_ptr<SimHost> sim;
};

TEST_F(SimHostTest, AttachesOnAKnownMachineAndRefusesAnUnknownOne) {
  Start("");
  ASSERT_TRUE(link.gAgent);
  EXPECT_EQ(sim->MachineProperty("HOMECOMMAND"), "MN");
  EXPECT_EQ(sim->MachineProperty("CORRECTIONWRITE"), "YES");
  EXPECT_EQ(sim->MachineProperty("OTHER"), std::nullopt);

  // A second platform, registry and link, so the refused attach leaves the fixture's connected
  // link alone.
  platform::FakePlatform other;
  host::ObjectRegistry other_objects;
  host::HostLink other_link{other, other_objects, language};
  auto other_sim = std::make_shared<SimHost>(other, other_objects, *console);
  other_sim->Register();
  other.command_line = "nowhere";
  // An unknown machine key ends the program with kExitStartFailed and shows exactly one message
  // box.
  EXPECT_EQ(EndStatus([&] { other_link.ConnectToHost(); }), host::kExitStartFailed);
  ASSERT_EQ(other.message_boxes.size(), 1u);
  // rfind with position 0 only matches at the start, so this checks that the text begins with the
  // prefix.
  EXPECT_EQ(other.message_boxes[0].text.rfind(
                "Unable to start the agent on the machine 'nowhere'.  No simulated machine", 0),
            0u);
}

TEST_F(SimHostTest, StartedByTheHostAttachesWithoutStartAgent) {
  // When the host started the program, StartByHost attaches the agent by name, and the link then
  // connects to it without the command-line key.
  platform.started_by_host = true;
  script.str("");
  console = std::make_unique<OperatorConsole>(script, "t.answers", out, err);
  sim = std::make_shared<SimHost>(platform, objects, *console);
  sim->Register();
  std::string error;
  ASSERT_TRUE(sim->StartByHost("manual", error));
  link.ConnectToHost();
  ASSERT_TRUE(link.gAgent);
  // The reply read back through gData shows the command went through the attached agent.
  commands.SendCommand("#%B88");
  EXPECT_EQ(link.gData->S0d(), "%0");
}

TEST_F(SimHostTest, SkipMarkersSkipAndResume) {
  Start("");
  // Each ~1@...@ line displays its text; S1 starts skipping and S0 ends it, so "b" and the
  // non-command are passed over without counting as errors, and "d" after the last S1 is skipped
  // too.
  Post({"~1@a@", "S1", "~1@b@", "NOT A COMMAND", "S0", "~1@c@", "S1", "~1@d@"});
  EXPECT_EQ(out.str(), "a\nc\n");
  EXPECT_EQ(sim->command_errors(), 0);
}

TEST_F(SimHostTest, ErrorHaltStopsTheBatchOnlyWhenOn) {
  Start("");
  // The error halt is on by default, so the unknown command stops the batch before "b".
  Post({"~1@a@", "XX 1", "~1@b@"});
  EXPECT_EQ(out.str(),
            "a\nCommand error in \"XX 1\": unknown command 'XX'\n"
            "The rest of the batch is not executed.\n");
  out.str("");
  // ER NO turns the halt off, so the same batch now reaches "b"; both failures still count, giving
  // 2 errors.
  commands.SendCommand("ER NO");
  Post({"~1@a@", "XX 1", "~1@b@"});
  EXPECT_EQ(out.str(), "a\nCommand error in \"XX 1\": unknown command 'XX'\nb\n");
  EXPECT_EQ(sim->command_errors(), 2);
}

TEST_F(SimHostTest, RecordsEveryBatchAndWritesTheReport) {
  Start("");
  // The transcript keeps each line JSON-escaped (quote, tab, carriage return) plus the halt flag.
  // The report gets only the ~7 texts: "Run 1", an empty line for " ", and "x" with its blank and
  // \r trimmed; the PM line adds nothing.
  Post({"~7@Run 1@", "~7@ @", "PM @say \"hi\"\tnow@", "~7@ x\r@"});
  EXPECT_EQ(transcript.str(),
            "{\"lines\": [\"~7@Run 1@\", \"~7@ @\", \"PM @say \\\"hi\\\"\\tnow@\", "
            "\"~7@ x\\r@\"], \"errorHalt\": true}\n");
  EXPECT_EQ(report.str(), "Run 1\n\nx\n");
}

TEST_F(SimHostTest, OperatorPromptsTakeTheScriptsLines) {
  // Seven replies, used in turn: "Bar 7", then "seven" rejected and "7" taken, then "2.5", then
  // "y" and "yes" rejected and "N" taken.
  Start("Bar 7\nseven\n7\n2.5\ny\nyes\nN\n");
  EXPECT_EQ(commands.AskString("Name?"), "Bar 7");
  EXPECT_EQ(commands.AskInteger("How many?"), 7);  // "seven" is asked again
  EXPECT_NE(out.str().find("Please enter a whole number."), std::string::npos);
  EXPECT_EQ(commands.AskReal("Length?"), 2.5);
  EXPECT_EQ(commands.AskYesNo("More?"), "N");  // "y" and "yes" are asked again
  // The echo shows the rejected "y", the hint, and then the prompt shown again with the next
  // reply, "yes".
  EXPECT_NE(out.str().find("y\nPlease answer Y or N (a capital letter).\nMore? > yes\n"),
            std::string::npos)
      << out.str();
  // The script is used up after "N", so the next question ends the program with
  // kExitOperatorScript and names the open question on err.
  EXPECT_EQ(EndStatus([&] { commands.AskString("And?"); }), kExitOperatorScript);
  EXPECT_NE(err.str().find("ran out while this question was open: And?"), std::string::npos);
}

TEST_F(SimHostTest, InGermanTheHostTakesJForYes) {
  // Locale 1031 is German, where the host takes only a capital J for yes.
  Start("J\nj\nN\n", "demo", 1031);
  EXPECT_EQ(commands.AskYesNo("Weiter?"), "Y");  // handed on as the program's "Y"
  EXPECT_EQ(commands.AskYesNo("Weiter?"), "N");  // "j" is asked again
  EXPECT_NE(out.str().find("Bitte mit J oder N antworten"), std::string::npos) << out.str();
}

TEST_F(SimHostTest, InEnglishJIsNoAnswer) {
  // In English, J is rejected with the hint and the following Y is taken.
  Start("J\nY\n");
  EXPECT_EQ(commands.AskYesNo("More?"), "Y");
  EXPECT_NE(out.str().find("Please answer Y or N"), std::string::npos) << out.str();
}

TEST_F(SimHostTest, AScriptGivesAnOperatorWaitNoLine) {
  Start("after the wait\n");
  // An operator wait shows its text but takes no script line, leaving the one line for the next
  // question.
  Post({"OW @Press RECORD.@"});
  EXPECT_NE(out.str().find("Press RECORD."), std::string::npos);
  EXPECT_EQ(commands.AskString("Next?"), "after the wait");
}

TEST_F(SimHostTest, TheOperatorMovesTheBarWhileAQuestionIsOpen) {
  // While a question is open, "move bar face A to B" lines act on the bar instead of answering it,
  // so the Y after the first move is the answer.
  Start("move bar face 0 to 18\nY\nmove bar face 0 to 19\n");
  const Vec3 face_0 = sim->controller()->bar().Point(0, 0, 0);
  EXPECT_EQ(commands.AskYesNo("Another pass?"), "Y");
  const Vec3 moved = sim->controller()->bar().Point(0, 0, 0) - face_0;
  // The distance moved equals FaceU(18), face 18's position along the bar, which the message
  // prints as 457.2027 mm.
  EXPECT_NEAR(Norm(moved), sim->controller()->bar().FaceU(18), 1e-9);
  EXPECT_NEAR(moved.x, Norm(moved), 1e-4);  // the demo bar lies along +X
  EXPECT_NE(out.str().find("The bar is moved 457.2027 mm along its length: face 0 stands where "
                           "face 18 stood.\n"),
            std::string::npos)
      << out.str();
  // Face 0 where face 19 stood would put the bar's end beyond the travel.
  EXPECT_EQ(EndStatus([&] { commands.AskYesNo("Another pass?"); }), kExitOperatorScript);
  // A refused move ends the run and reports the script line, its text and the reason on err.
  EXPECT_NE(err.str().find("line 3 (move bar face 0 to 19): the bar is not moved: the bar would "
                           "leave the travel of X"),
            std::string::npos)
      << err.str();
}

TEST_F(SimHostTest, AnAgentThatDoesNotAttachIsExplainedWithWhatToDo) {
  // The agent's language selection fails, as the string table's does when
  // language 0 sends it to a registry without the setting.
  struct FailingLanguage : host::LanguageSelector {
    void InitStrings() override {}
    bool SetLanguage(std::int32_t&) override { throw std::runtime_error("no key Common"); }
  };
  struct Case {
    std::int32_t language;
    const char* hive;
    const char* hint;  // "" for none
  };
  // Language 0 with no Common key and language 0 with a value that is not a locale number should
  // each bring their own hint; with 1033 the message must not mention the registry at all.
  const Case cases[] = {
      {0, "",
       "but the registry has no key Common. Set it with: quillon config set Common "
       "DefaultLanguage 1033"},
      {0,
       "Windows Registry Editor Version 5.00\n\n"
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Common]\n\"DefaultLanguage\"=\"German\"\n",
       "but the value DefaultLanguage of the key Common is not a locale number"},
      {1033, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const std::string path = ::testing::TempDir() + "quillon_sim_lang.reg";
    // All cases share one path, so the file is rewritten for each and removed at the end of the
    // loop.
    std::ofstream(path) << c.hive;
    platform::HiveRegistry registry(path);
    platform::FakePlatform fake;
    fake.installed_registry = &registry;
    fake.command_line = "demo";
    host::ObjectRegistry fake_objects;
    FailingLanguage failing;
    host::HostLink fake_link{fake, fake_objects, failing};
    std::istringstream none;
    std::ostringstream screen, errors;
    OperatorConsole quiet(none, "t.answers", screen, errors);
    auto host = std::make_shared<SimHost>(fake, fake_objects, quiet, SimOptions{c.language});
    host->Register();
    // FailingLanguage always throws, so every case fails to attach; only the explanation shown
    // differs.
    EXPECT_EQ(EndStatus([&] { fake_link.ConnectToHost(); }), host::kExitStartFailed);
    EXPECT_NE(screen.str().find("The host could not attach the agent: its Initialize failed."),
              std::string::npos)
        << screen.str();
    if (*c.hint) {
      EXPECT_NE(screen.str().find(c.hint), std::string::npos) << screen.str();
    } else {
      EXPECT_EQ(screen.str().find("registry"), std::string::npos) << screen.str();
    }
    std::remove(path.c_str());
  }
}

TEST_F(SimHostTest, MachineTimeDelaysTheCompletionWithoutBusyWaiting) {
  const std::string path = ::testing::TempDir() + "slow.profile";
  // Each move takes 250 ms of machine time: the two moves below must advance the platform's tick
  // count by at least 500, while a display-only batch must not advance it at all.
  std::ofstream(path) << testing::TestProfile("[machine]\nmove_time_ms = 250\n");
  // The profile's path is given as the machine key, so Start loads this machine instead of the
  // demo.
  Start("", path);
  const platform::Tick before = platform.TickCount();
  commands.SendCommand("AM X600;AM Y500");
  EXPECT_GE(platform.TickCount() - before, 500);
  const platform::Tick later = platform.TickCount();
  commands.SendCommand("~1@no machine time@");
  EXPECT_EQ(platform.TickCount(), later);
  std::remove(path.c_str());
}

TEST_F(SimHostTest, AgentCompleteLeadsToTerminateAndAnOrderlyEnd) {
  Start("");
  // Ending the program completes and terminates the agent, exits with kExitOk, and leaves the link
  // without an agent.
  EXPECT_EQ(EndStatus([&] { link.EndProgram(); }), host::kExitOk);
  EXPECT_FALSE(link.gAgent);
}

TEST_F(SimHostTest, DataObjectKeepsWhatWasWrittenWithinItsBounds) {
  Start("");
  sim->set_s(3, 1, 12.5);
  sim->set_s(4, 4, -0.002);
  EXPECT_EQ(sim->s(3, 1), 12.5);
  EXPECT_EQ(sim->s(4, 4), -0.002);
  EXPECT_THROW(sim->s(10, 0), common::AppError);
  EXPECT_THROW(sim->set_s(2, -1, 0), common::AppError);
}

}  // namespace
}  // namespace sim
