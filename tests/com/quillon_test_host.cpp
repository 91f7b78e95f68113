// quillon_test_host: a measuring host in a process of its own, for Quillon's
// automation tests. It is a local automation server of Halvane.Application
// and Ventrix.Ventrix (under test-only class identifiers), executes every
// batch that Quillon posts on Quillon's embedded simulator and calls the
// agent's CommandComplete from its own message loop.
//
//   quillon_test_host /RegServer [OPTIONS]   register (OPTIONS go with every start by the system)
//   quillon_test_host /UnregServer
//   quillon_test_host [OPTIONS] [-Embedding]
// OPTIONS: --answers FILE, --transcript FILE, --report FILE (the simulator's),
//   --start-agent KEY (the host starts Quillon itself, on machine KEY),
//   --refuse TEXT, --no-initialize, --no-terminate, --die-at-batch N (faults).
// Exit status: 0 after the agent's Terminate, 4 the operator script ran out,
// 5 bad arguments, 6 a failed call to Quillon, 9 nothing happened for 60 s.
#include <cctype>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/app_error.h"
#include "host/automation_host.h"
#include "host/host_link.h"
#include "host/host_services.h"
#include "host/language_selector.h"
#include "host_objects.h"
#include "platform/automation.h"
#include "platform/system_platform.h"
#include "sim/operator_console.h"
#include "sim/sim_host.h"

namespace {

// These class identifiers are used both for registering the classes and for offering them while
// serving, so the two must agree.
constexpr char kServerClsid[] = "{7B0119CD-122A-4E6D-B5D8-4BF14654F2AA}";
constexpr char kDataClsid[] = "{66F57BD6-C636-4198-BFAE-7C6009894EE6}";
// This is the longest stretch without any handled message, while not yet finished, before the host
// gives up with status 9.
constexpr platform::Tick kIdleLimitMs = 60000;
// Once finished, the host waits at most this long for the client to release its remaining objects.
constexpr platform::Tick kReleaseGraceMs = 3000;

struct Options {
  bool register_server = false;
  bool unregister_server = false;
  // Holds the options and their values in their original spelling, so that a registration can
  // repeat them on every start by the system.
  std::vector<std::string> kept;  // what a registration keeps
  std::string answers, transcript, report, start_agent;
  com_test::Faults faults;
};

// Only ASCII bytes change, through unsigned char, so bytes above 127 never reach tolower as
// negative values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Matching is done on a lowercased copy of each word, while kept and the parsed values keep the
// user's spelling. Any unknown word or an option missing its value makes the whole parse fail.
bool Parse(const std::vector<std::string>& args, Options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string word = Lower(args[i]);
    // This lambda checks that a value follows the option, records the option and its value for
    // registration, and advances i past the value so the loop does not read the value as a word.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      o.kept.push_back(args[i]);
      o.kept.push_back(args[i + 1]);
      into = args[++i];
      return true;
    };
    std::string number;
    // The register and unregister flags are not added to kept, so the registered command line
    // never re-registers the server.
    if (word == "/regserver" || word == "-regserver") {
      o.register_server = true;
    } else if (word == "/unregserver" || word == "-unregserver") {
      o.unregister_server = true;
    } else if (word == "/embedding" || word == "-embedding") {
    } else if (word == "--answers") {
      if (!value(o.answers)) return false;
    } else if (word == "--transcript") {
      if (!value(o.transcript)) return false;
    } else if (word == "--report") {
      if (!value(o.report)) return false;
    } else if (word == "--start-agent") {
      if (!value(o.start_agent)) return false;
    } else if (word == "--refuse") {
      if (!value(o.faults.refuse)) return false;
    } else if (word == "--die-at-batch") {
      if (!value(number)) return false;
      // The value is converted with std::stoi; the default of 0 leaves the fault off.
      o.faults.die_at_batch = std::stoi(number);
    } else if (word == "--no-initialize") {
      o.faults.no_initialize = true;
      // Flags without a value are kept on their own.
      o.kept.push_back(args[i]);
    } else if (word == "--no-terminate") {
      o.faults.no_terminate = true;
      o.kept.push_back(args[i]);
    } else {
      std::cerr << "quillon_test_host: unknown argument " << args[i] << '\n';
      return false;
    }
  }
  return true;
}

int Register(const Options& o, const std::string& argv0) {
  // This builds the quoted full path of the executable from the executable folder and the file
  // name of argv0. For example, "C:\\bin\\x.exe" gives "x.exe". With no slash at all, npos + 1
  // wraps to 0 and the whole of argv0 is used.
  std::string command = "\"" + platform::ExecutableFolder() + "\\" +
                        argv0.substr(argv0.find_last_of("\\/") + 1) + "\"";
  for (const auto& k : o.kept) command += " \"" + k + "\"";
  // Both classes start the same command, so one process can serve either class.
  const platform::ClassRegistration classes[] = {
      {host::kHostServerProgId, kServerClsid, "Quillon test host", command},
      {host::kDataObjectProgId, kDataClsid, "Quillon test host data", command}};
  for (const auto& c : classes) {
    std::string error;
    const bool done = o.unregister_server ? platform::UnregisterServerClass(c, error)
                                          : platform::RegisterServerClass(c, error);
    // The loop stops at the first failure with status 5, which can leave the first class
    // registered or unregistered.
    if (!done) {
      std::cerr << "quillon_test_host: " << error << '\n';
      return 5;
    }
  }
  std::cout << "quillon_test_host: " << (o.unregister_server ? "unregistered" : command) << '\n';
  return 0;
}

// Satisfies the agent base class of the remote agent; never used.
class NoLanguage final : public host::LanguageSelector {
 public:
  void InitStrings() override {}
  bool SetLanguage(std::int32_t&) override { return true; }
};

// Serves until the agent terminates, or, with no agent, until the client has held objects and
// released them all. Returns the exit status described in the file header.
int Serve(const Options& o) {
  std::ifstream script;
  std::unique_ptr<sim::OperatorConsole> console;
  // With an answers file the operator's answers come from that file and errors go to stderr;
  // without one, the console reads stdin.
  if (!o.answers.empty()) {
    script.open(o.answers, std::ios::binary);
    if (!script) {
      std::cerr << "quillon_test_host: cannot read " << o.answers << '\n';
      return 5;
    }
    console = std::make_unique<sim::OperatorConsole>(script, o.answers, std::cout, std::cerr);
  } else {
    console = std::make_unique<sim::OperatorConsole>(std::cin, std::cout);
  }
  // These streams are declared before the simulator, so they are destroyed after it while options
  // still points at them.
  std::ofstream transcript, report;
  sim::SimOptions options;
  if (!o.transcript.empty()) {
    transcript.open(o.transcript, std::ios::trunc | std::ios::binary);
    options.transcript = &transcript;
  }
  if (!o.report.empty()) {
    report.open(o.report, std::ios::trunc | std::ios::binary);
    options.report = &report;
  }
  const auto platform =
      platform::MakeSystemPlatform(*console, {"", false, "", platform::DialogStyle::kConsole});
  const auto automation = platform::MakeSystemAutomation(*platform);
  host::ObjectRegistry objects;
  const auto simulator = std::make_shared<sim::SimHost>(*platform, objects, *console, options);
  simulator->Register();

  // The registry, the language selector and the link below exist only to construct RemoteAgent's
  // base class.
  host::ObjectRegistry unused_objects;
  NoLanguage no_language;
  host::HostLink unused_link(*platform, unused_objects, no_language);
  bool agent_created = false, terminated = false;
  int status = 0;
  // The factory sets agent_created first, which changes the end condition of the loop below to
  // waiting for Terminate. It then creates Quillon's agent through automation and turns an
  // AutomationError into an AppError with the same number, source and description.
  objects.RegisterAgent(host::kAgentProgId, [&]() -> std::shared_ptr<host::Agent> {
    agent_created = true;
    std::shared_ptr<platform::AutoObject> remote;
    try {
      remote = host::WithAppErrors(automation->CreateObject(host::kAgentProgId));
    } catch (const platform::AutomationError& e) {
      throw common::AppError(e.number(), e.source(), e.description());
    }
    return std::make_shared<com_test::RemoteAgent>(
        unused_link, remote,
        [&](std::shared_ptr<host::HostContext> context) {
          // The lambdas capture Serve's locals by reference, so they are usable only until Serve
          // returns; the classes are revoked before that.
          return automation->Expose(com_test::ServeContext(context, *platform, o.faults));
        },
        [&] { terminated = true; });
  });
  automation->OfferClass({host::kHostServerProgId, kServerClsid,
                          [&] { return com_test::ServeHostServer(simulator, o.faults); }});
  automation->OfferClass(
      {host::kDataObjectProgId, kDataClsid, [&] { return com_test::ServeDataObject(simulator); }});

  // With start-agent the host starts Quillon itself; a failure here ends with status 5 before any
  // serving.
  if (!o.start_agent.empty()) {
    std::string error;
    if (!simulator->StartByHost(o.start_agent, error)) {
      std::cerr << "quillon_test_host: " << error << '\n';
      return 5;
    }
  }
  // Runs until the agent is terminated (or, without one, until Quillon has
  // let go of every object) and its objects are released.
  bool served = false;
  // Both ticks start now; ended_at stays -1 until the first pass that sees the run finished.
  platform::Tick last_activity = platform->TickCount();
  platform::Tick ended_at = -1;
  try {
    for (;;) {
      const platform::Tick now = platform->TickCount();
      const int live = automation->ServedObjects();
      if (live > 0) served = true;
      // Without an agent, "finished" needs served: a run that never had a live object is not
      // finished merely because none is live.
      const bool finished = terminated || (served && live == 0 && !agent_created);
      if (finished && ended_at < 0) ended_at = now;
      // For example, if Terminate comes at tick 10000 with one object still live, the loop waits
      // until that object is released or until tick 13000 is passed.
      if (finished && (live == 0 || now - ended_at > kReleaseGraceMs)) break;
      if (!finished && now - last_activity > kIdleLimitMs) {
        std::cerr << "quillon_test_host: nothing happened for " << kIdleLimitMs / 1000 << " s\n";
        status = 9;
        break;
      }
      // Each wait lasts at most 250 ticks, so the end and idle checks run at least that often.
      // last_activity is reset only when the wait reports that messages came.
      if (platform->WaitForMessages(now + 250)) last_activity = platform->TickCount();
    }
  } catch (const platform::ProgramEnd& end) {
    // A ProgramEnd raised by the simulator supplies the exit status directly; any other exception
    // is a failed call and gives status 6.
    status = end.exit_status;
  } catch (const std::exception& error) {
    std::cerr << "quillon_test_host: " << error.what() << '\n';
    status = 6;
  }
  automation->RevokeClasses();
  // An agent created but never terminated cannot end the loop normally. A ProgramEnd with status 0
  // in that state is still reported as 6.
  if (agent_created && !terminated && status == 0) status = 6;
  std::cerr << "quillon_test_host: " << simulator->batches() << " batches, exit status " << status
            << '\n';
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The program name is dropped, so Parse sees only the user's words.
  const std::vector<std::string> args(argv + 1, argv + argc);
  Options o;
  if (!Parse(args, o)) return 5;
  // Registration and unregistration return before any object is created or served.
  if (o.register_server || o.unregister_server) return Register(o, argv[0]);
  return Serve(o);
}
