// quillon: the command-line entry point. Runs Quillon's main sequence against
// the embedded CMM simulator, the operators' "quillon config" command,
// "quillon results" or "quillon report" on a results file.
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/automation_server.h"
#include "app/command_line.h"
#include "app/config_command.h"
#include "app/history_command.h"
#include "app/known_settings.h"
#include "app/report_command.h"
#include "app/results_command.h"
#include "app/results_output.h"
#include "app/session.h"
#include "host/host_link.h"
#include "platform/automation.h"
#include "platform/console/terminal_channel.h"
#include "platform/interrupt.h"
#include "platform/product.h"
#include "platform/system_platform.h"
#include "sim/operator_console.h"

namespace {

// Failures before the session starts all end with kExitStartFailed.
int Fail(const std::string& message) {
  std::cerr << "quillon: " << message << '\n';
  return host::kExitStartFailed;
}

// The full path of this program, as the registry names a local server.
std::string ProgramPath(const std::string& argv0) {
  // When there is no separator, find_last_of returns npos, and npos + 1 wraps to 0, so the whole
  // argument is kept. Example: "C:\\tools\\quillon" becomes "quillon", then "quillon.exe" inside
  // ExecutableFolder(). An argument that ends in a separator falls back to the product name.
  std::string name = argv0.substr(argv0.find_last_of("\\/") + 1);
  if (name.empty()) name = platform::kProductName;
  if (name.find('.') == std::string::npos) name += ".exe";
  return platform::ExecutableFolder() + "\\" + name;
}

// `embedding`: the system started Quillon for a host.
int Run(const app::CommandLine& cl, bool embedding) {
  // Before any other thread starts: Ctrl-C ends the run at any moment.
  const auto interrupts = platform::HandleInterrupts();
  const app::HostChoice choice =
      app::ChooseHost(cl.host, cl.machine_key, embedding, platform::SystemHasAutomation());
  // Refused before any file is opened or the registry is read.
  if (choice == app::HostChoice::kSystem && (!cl.transcript.empty() || !cl.report.empty())) {
    return Fail(
        "--transcript and --report belong to the embedded simulator; the measuring "
        "host keeps its own report");
  }
  std::ifstream answers;
  std::unique_ptr<platform::TerminalChannel> terminal;
  std::unique_ptr<sim::OperatorConsole> console;
  // With no operator script, answers come from the terminal; otherwise the script is read, and its
  // console is given the script's path and cerr for its own messages.
  if (cl.answers.empty()) {
    terminal = std::make_unique<platform::TerminalChannel>(std::cin, std::cout);
    // A person at a terminal presses Enter at an operator wait; piped
    // input has no line for it.
    console = std::make_unique<sim::OperatorConsole>(*terminal, std::cout, terminal->editing());
  } else {
    std::string error;
    if (!app::OpenOperatorScript(cl.answers, answers, error)) return Fail(error);
    console = std::make_unique<sim::OperatorConsole>(answers, cl.answers, std::cout, std::cerr);
  }
  app::ResultsSettings results;
  {
    std::string error;
    // The default registry is opened just long enough to resolve the results settings; a failure
    // ends the run before the session.
    if (!app::ResolveResultsSettings(cl, *platform::OpenDefaultRegistry(), results, error,
                                     std::cout))
      return Fail(error);
  }
  app::CatchUpHistory(results, std::cout);
  app::Session session;
  // Shared by two callbacks: measurement_completed hands it to KeepResults, and
  // correction_record_read shows it. The lambdas capture it and `results` by value, so they stay
  // valid after the session is moved away below.
  const auto suggestions = std::make_shared<app::CorrectionSuggestions>();
  session.measurement_completed = [results, suggestions](platform::Platform& platform,
                                                         const quillon::LinearityRecord& record,
                                                         const results::ResultTexts& texts) {
    app::KeepResults(platform, results, record, std::cout, texts, suggestions.get());
  };
  session.run_completed = [results](const quillon::LinearityRecord& so_far, std::int32_t run,
                                    const results::ResultTexts& texts) {
    app::CheckRunAtOnce(results, so_far, run, std::cout, texts);
  };
  session.correction_record_read = [suggestions](const std::array<double, 3>& current,
                                                 const results::ResultTexts& texts) {
    suggestions->Show(current, std::cout, texts);
  };
  session.machine_key = cl.machine_key;
  session.started_by_host = cl.started_by_host;
  session.language = cl.language;
  // Written with "\n" line ends on every system, so that a run gives the
  // same files on Windows as on Linux.
  std::ofstream transcript, report, ipp_log;
  // Each stream lives in Run's scope, which outlasts the session that receives a pointer to it; a
  // file that cannot be opened ends the run before the session starts.
  if (!cl.transcript.empty()) {
    transcript.open(cl.transcript, std::ios::trunc | std::ios::binary);
    if (!transcript) return Fail("cannot write the transcript " + cl.transcript);
    session.transcript = &transcript;
  }
  if (!cl.report.empty()) {
    report.open(cl.report, std::ios::trunc | std::ios::binary);
    if (!report) return Fail("cannot write the report " + cl.report);
    session.report = &report;
  }
  if (!cl.ipp_log.empty()) {
    ipp_log.open(cl.ipp_log, std::ios::trunc | std::ios::binary);
    if (!ipp_log) return Fail("cannot write the I++ log " + cl.ipp_log);
    session.ipp_log = &ipp_log;
  }
  // `interrupts` stays alive until Run returns, so the pointer holds for the whole session.
  session.interrupts = interrupts.get();
  const int status =
      choice == app::HostChoice::kSystem
          ? app::RunSystemSession(std::move(session), *console, std::cerr).exit_status
          : app::RunSession(std::move(session), *console, std::cerr).exit_status;
  if (status == platform::kExitInterrupted) std::cerr << "quillon: interrupted\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The program name is left out, so args[0] is the first word the user typed.
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    // The config, results, report and history commands are chosen by the first word and never go
    // through ParseCommandLine.
    if (!args.empty() && args[0] == "config") {
      return config::RunConfigCommand({args.begin() + 1, args.end()},
                                      *platform::OpenDefaultRegistry(), std::cout, std::cerr,
                                      app::CheckSetting);
    }
    if (!args.empty() && args[0] == "results") {
      return app::RunResultsCommand({args.begin() + 1, args.end()}, platform::ReplaceFileAtomically,
                                    std::cout, std::cerr);
    }
    if (!args.empty() && args[0] == "report") {
      // The string table needs the platform; the command asks nothing.
      platform::TerminalChannel channel(std::cin, std::cout);
      platform::SystemOptions options;
      options.dialogs = platform::DialogStyle::kConsole;
      const auto system = platform::MakeSystemPlatform(channel, options);
      return app::RunReportCommand({args.begin() + 1, args.end()}, *system,
                                   platform::ReplaceFileAtomically, std::cout, std::cerr);
    }
    if (!args.empty() && args[0] == "history") {
      return app::RunHistoryCommand({args.begin() + 1, args.end()},
                                    *platform::OpenDefaultRegistry(),
                                    platform::ReplaceFileAtomically, std::cout, std::cerr);
    }
    // The server switches are taken out first. Register and unregister are done before any
    // parsing, and only the remaining words reach ParseCommandLine.
    const app::ServerSwitches switches = app::TakeServerSwitches(args);
    if (switches.register_server || switches.unregister_server) {
      return app::RegisterQuillon(switches.unregister_server, ProgramPath(argv[0]), switches.rest,
                                  std::cout, std::cerr);
    }
    std::string error;
    auto cl = app::ParseCommandLine(switches.rest, error);
    if (!cl) return Fail(error + "\n" + app::UsageText());
    // A run started by the system for a host counts as started by the host even without the
    // option.
    if (switches.embedding) cl->started_by_host = true;
    if (cl->help) {
      std::cout << app::UsageText();
      return 0;
    }
    if (cl->version) {
      std::cout << platform::kProductName << ' ' << platform::kVersionMajor << '.'
                << platform::kVersionMinor << '\n';
      return 0;
    }
    return Run(*cl, switches.embedding);
  } catch (const platform::ProgramEnd& end) {
    // ProgramEnd carries the exit status to return; any other std::exception gives kExitFailure.
    return end.exit_status;
  } catch (const std::exception& e) {
    std::cerr << "quillon: " << e.what() << '\n';
    return host::kExitFailure;
  }
}
