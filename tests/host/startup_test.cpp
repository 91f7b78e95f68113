// Start-up, initialisation and the two ways the program ends.
#include <fstream>

#include "host_fixture.h"

namespace host {
namespace {

using platform::MessageButtons;
using platform::MessageIcon;

// There is no SetUp, so each test sets the command line or registry first and then attaches
// itself.
class StartupTest : public HostFixture {};

// The command line is trimmed to the machine key "CMM-07". StartAgent runs once and the language
// is chosen once with locale 1033. Both the context and the data are the host, and the agent
// starts with error halt and block skip on, partial run off and no commands.
TEST_F(StartupTest, StartedByHandAsksTheHostServerAndWaitsForInitialize) {
  platform.command_line = "  CMM-07 ";
  Attach();
  EXPECT_EQ(host->start_agent_calls, 1);
  EXPECT_EQ(host->last_machine_key, "CMM-07");
  EXPECT_EQ(host->last_agent_prog_id, "Quillon.Agent");
  EXPECT_EQ(language.init_calls, 1);
  EXPECT_EQ(language.last_locale, 1033);
  EXPECT_EQ(link.gContext, host);
  EXPECT_EQ(link.gData, host);
  EXPECT_EQ(agent().Name(), "Quillon");
  const AgentState& s = agent().state();
  EXPECT_TRUE(s.bErrorHalt);
  EXPECT_TRUE(s.bBlockSkipped);
  EXPECT_FALSE(s.bPartialRun);
  EXPECT_EQ(s.nCommands, 0);
}

// Here the host creates the agent itself from a posted message while ConnectToHost waits, so
// StartAgent is never called.
TEST_F(StartupTest, StartedByTheHostSkipsTheHostServer) {
  platform.started_by_host = true;
  platform.command_line = "";
  platform.PostMessage([this] { host->CreateAndInitializeAgent(); });
  Attach();
  EXPECT_EQ(host->start_agent_calls, 0);
}

// An empty line shows the usage text and ends with kExitStartFailed before the host server is
// asked.
TEST_F(StartupTest, EmptyCommandLineShowsTheFormatAndEnds) {
  platform.command_line = "";
  ExpectProgramEnd([&] { link.ConnectToHost(); }, kExitStartFailed);
  ASSERT_EQ(platform.message_boxes.size(), 1u);
  EXPECT_EQ(platform.message_boxes[0].text, "Format: partprogram.exe MachineKey");
  EXPECT_EQ(host->start_agent_calls, 0);
}

// A line of only blanks is not empty: it is trimmed and sent as an empty machine key instead of
// ending the program.
TEST_F(StartupTest, BlankCommandLineSendsAnEmptyMachineKey) {
  platform.command_line = "   ";
  Attach();
  EXPECT_EQ(host->last_machine_key, "");
}

// The message quotes the machine key and appends the host's reason after two blanks.
TEST_F(StartupTest, RefusedStartShowsTheHostsReason) {
  platform.command_line = "bench-3";
  host->start_agent_result = false;
  host->start_agent_error = "No such machine.";
  ExpectProgramEnd([&] { link.ConnectToHost(); }, kExitStartFailed);
  ASSERT_EQ(platform.message_boxes.size(), 1u);
  EXPECT_EQ(platform.message_boxes[0].text,
            "Unable to start the agent on the machine 'bench-3'.  No such machine.");
  EXPECT_EQ(platform.message_boxes[0].icon, MessageIcon::kInformation);
  EXPECT_FALSE(link.gAgent);
}

// With an empty registry the host server cannot be created. The box names the server and offers
// OK/Cancel, and the queued Cancel answers it before the program ends with kExitStartFailed.
TEST_F(StartupTest, HostServerThatCannotBeCreatedShowsTheErrorWithOkCancel) {
  ObjectRegistry empty;
  HostLink bare(platform, empty, language);
  platform.message_box_answers.push_back(platform::MessageResult::kCancel);
  ExpectProgramEnd([&] { bare.ConnectToHost(); }, kExitStartFailed);
  ASSERT_EQ(platform.message_boxes.size(), 1u);
  EXPECT_NE(platform.message_boxes[0].text.find("Halvane.Application"), std::string::npos);
  EXPECT_EQ(platform.message_boxes[0].buttons, MessageButtons::kOkCancel);
  EXPECT_EQ(platform.message_boxes[0].icon, MessageIcon::kExclamation);
}

// The server agrees but never creates the agent, so the wait passes kInitializeTimeoutMs and the
// program ends with no message box.
TEST_F(StartupTest, NoInitializeWithinFiveSecondsEndsWithoutAMessage) {
  // A host server that agrees but never creates the agent.
  struct SilentServer : HostServer {
    bool StartAgent(const std::string&, const std::string&, std::string&) override { return true; }
  };
  objects.RegisterHostServer(kHostServerProgId, [] { return std::make_shared<SilentServer>(); });
  const auto start = platform.TickCount();
  ExpectProgramEnd([&] { link.ConnectToHost(); }, kExitStartFailed);
  EXPECT_GT(platform.TickCount() - start, kInitializeTimeoutMs);
  EXPECT_TRUE(platform.message_boxes.empty());
}

// An Initialize arriving exactly at kInitializeTimeoutMs is accepted.
TEST_F(StartupTest, AnInitializeIsInTimeUpToTheLimitAndNotAMillisecondLater) {
  platform.started_by_host = true;
  platform.command_line = "";
  const auto start = platform.TickCount();
  platform.PostMessageAt(start + kInitializeTimeoutMs,
                         [this] { host->CreateAndInitializeAgent(); });
  Attach();

  // A fresh start, its Initialize 1 ms too late: the time is judged after
  // the wait that delivered it.
  platform::FakePlatform late_platform;
  // The late run uses its own platform, registry, language and host, so nothing is shared with the
  // run that succeeded.
  late_platform.started_by_host = true;
  late_platform.command_line = "";
  ObjectRegistry late_objects;
  FakeLanguage late_language;
  HostLink late_link{late_platform, late_objects, late_language};
  auto late_host = std::make_shared<testing::RecordingHost>(late_platform);
  late_host->RegisterWith(late_objects);
  const auto late_start = late_platform.TickCount();
  late_platform.PostMessageAt(late_start + kInitializeTimeoutMs + 1,
                              [&] { late_host->CreateAndInitializeAgent(); });
  ExpectProgramEnd([&] { late_link.ConnectToHost(); }, kExitStartFailed);
  EXPECT_FALSE(late_link.gAgent);
}

// A second Initialize on a live agent returns false and keeps the first host as context, keeps the
// one added command and does not init the strings again.
TEST_F(StartupTest, SecondInitializeIsRefusedAndChangesNothing) {
  Attach();
  agent().Add("MN");
  auto other = std::make_shared<testing::RecordingHost>(platform);
  EXPECT_FALSE(agent().Initialize(other, ""));
  EXPECT_EQ(link.gContext, host);
  EXPECT_EQ(agent().state().nCommands, 1);
  EXPECT_EQ(language.init_calls, 1);
}

// Both failure paths, a refused data object and a throwing SetLanguage, must leave the link
// holding no agent, context or data.
TEST_F(StartupTest, FailedInitializeClearsContextAndData) {
  struct Case {
    const char* name;
    bool data_ok;
    bool language_fails;
  };
  for (const Case c :
       {Case{"data object refuses", false, false}, Case{"language cannot be chosen", true, true}}) {
    SCOPED_TRACE(c.name);
    host->data_initialize_result = c.data_ok;
    language.fail = c.language_fails;
    auto agent = objects.CreateAgent(kAgentProgId);
    EXPECT_FALSE(agent->Initialize(host, ""));
    EXPECT_FALSE(link.gAgent);
    EXPECT_FALSE(link.gContext);
    EXPECT_FALSE(link.gData);
  }
}

// PartialRun is on for "TRUE" in any letter case or for "1", and off for "yes", "0" or empty. Only
// when it is on is block B1 from the skip file found.
TEST_F(StartupTest, PartialRunIsOnForTrueInAnyCaseOrOne) {
  const std::string skip = TempPath("skip.txt");
  std::ofstream(skip) << "TYPE=SKIP\nB1\n";
  struct Case {
    std::string value;
    bool on;
  };
  for (const Case& c : {Case{"TRUE", true}, Case{"tRuE", true}, Case{"1", true}, Case{"yes", false},
                        Case{"0", false}, Case{"", false}}) {
    SCOPED_TRACE(c.value);
    const std::string ini = TempPath("program.ini");
    std::ofstream(ini) << "[Skip]\nPartialRun=" << c.value << "\nSkipFile=" << skip << "\n";
    host->program_information_file = ini;
    // Each case drops the link's agent before a fresh agent's Initialize.
    link.gAgent.reset();
    auto agent = objects.CreateAgent(kAgentProgId);
    ASSERT_TRUE(agent->Initialize(host, ""));
    EXPECT_EQ(agent->state().bPartialRun, c.on);
    EXPECT_EQ(agent->SearchForBlockId("B1"), c.on);
  }
}

// EndProgram calls AgentComplete once. The host's terminate ends the run with kExitOk and leaves
// the link empty.
TEST_F(StartupTest, EndProgramTellsTheHostAndEndsOnTerminate) {
  Attach();
  ExpectProgramEnd([&] { link.EndProgram(); }, kExitOk);
  EXPECT_EQ(host->agent_complete_calls, 1);
  EXPECT_FALSE(link.gAgent);
  EXPECT_FALSE(link.gContext);
}

// When the host never answers AgentComplete, the wait gives up after kTerminateTimeoutMs and still
// ends with kExitOk.
TEST_F(StartupTest, EndProgramGivesUpOnASilentHostAfterTenSeconds) {
  Attach();
  host->answer_agent_complete = false;
  const auto start = platform.TickCount();
  ExpectProgramEnd([&] { link.EndProgram(); }, kExitOk);
  EXPECT_GT(platform.TickCount() - start, kTerminateTimeoutMs);
  EXPECT_EQ(host->agent_complete_calls, 1);
}

// A terminate with no program running ends at once, without calling AgentComplete.
TEST_F(StartupTest, TerminateAtRestEndsAtOnceWithoutAgentComplete) {
  Attach();
  ExpectProgramEnd([&] { host->TerminateNow(); }, kExitOk);
  EXPECT_EQ(host->agent_complete_calls, 0);
  EXPECT_FALSE(link.gAgent);
}

// Section and key names ignore case and surrounding blanks, and values are trimmed. The first of
// two equal keys wins, so "key=second" is ignored. Lines starting with ";" are comments, and
// values are cut to 255 characters. Matching double or single quotes are stripped, while a lone
// quote is kept. A missing section, key or file gives an empty string.
TEST_F(StartupTest, IniValuesFollowTheProfileReadersRules) {
  const std::string ini = TempPath("rules.ini");
  std::ofstream(ini) << "; comment\n"
                     << "[ skip ]\n"
                     << "  Key  =  \"quoted value\"  \n"
                     << "key=second\n"
                     << ";Other=x\n"
                     << "Long=" << std::string(300, 'a') << "\n"
                     << "Single='one'\n"
                     << "Half=\"open\n";
  struct Case {
    const char* section;
    const char* key;
    std::string expected;
  };
  for (const Case& c : {Case{"Skip", "KEY", "quoted value"}, Case{"SKIP", "Other", ""},
                        Case{"Skip", "Long", std::string(255, 'a')}, Case{"Skip", "Single", "one"},
                        Case{"Skip", "Half", "\"open"}, Case{"Other", "Key", ""}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(link.ReadIniValue(ini, c.section, c.key), c.expected);
  }
  EXPECT_EQ(link.ReadIniValue(ini + ".missing", "Skip", "Key"), "");
}

}  // namespace
}  // namespace host
