/*
 * Pulls the register, unregister and embedding switches out of the arguments, writes or removes
 * the agent's class registration with a quoted command line, and decides between the simulator and
 * the system's host. It also runs the main sequence with the agent offered through the system's
 * automation. The system session keeps the object registry and the program alive while Main runs,
 * and revokes the offered classes once the program's block has closed.
 */
#include "app/automation_server.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>

#include "host/automation_host.h"
#include "host/host_link.h"
#include "main/main_sequence.h"
#include "platform/automation.h"
#include "platform/product.h"
#include "platform/system_platform.h"
#include "program/program.h"
#include "sim/profile.h"

namespace app {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A nonempty argument without blanks stays as it is and any other is quoted, so an empty option
// still shows up as "" in the command line.
std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t") == std::string::npos) return arg;
  return "\"" + arg + "\"";
}

}  // namespace

ServerSwitches TakeServerSwitches(const std::vector<std::string>& args) {
  ServerSwitches switches;
  for (const auto& arg : args) {
    const std::string word = Lower(arg);
    // Only a word led by - or / can be a switch; a bare "regserver" goes to rest with its original
    // case.
    const bool marked = !word.empty() && (word[0] == '-' || word[0] == '/');
    const std::string name = marked ? word.substr(1) : "";
    if (name == "regserver") {
      switches.register_server = true;
    } else if (name == "unregserver") {
      switches.unregister_server = true;
    } else if (name == "embedding") {
      switches.embedding = true;
    } else {
      switches.rest.push_back(arg);
    }
  }
  return switches;
}

int RegisterQuillon(bool unregister, const std::string& program,
                    const std::vector<std::string>& options, std::ostream& out, std::ostream& err) {
  // The program path is always quoted. An option holding a quotation mark is refused because
  // Quoted adds no escaping, so a"b would split the registered command.
  std::string command = "\"" + program + "\"";
  for (const auto& option : options) {
    if (option.find('"') != std::string::npos) {
      err << "quillon: an option to register may not hold a quotation mark: " << option << '\n';
      return host::kExitStartFailed;
    }
    command += " " + Quoted(option);
  }
  const platform::ClassRegistration registration{
      host::kAgentProgId, host::kAgentClsid,
      std::string(platform::kProductName) + " agent (measuring host automation)", command};
  std::string error;
  const bool done = unregister ? platform::UnregisterServerClass(registration, error)
                               : platform::RegisterServerClass(registration, error);
  if (!done) {
    err << "quillon: " << (unregister ? "cannot unregister " : "cannot register ")
        << host::kAgentProgId << ": " << error << '\n';
    return host::kExitFailure;
  }
  if (unregister) {
    out << host::kAgentProgId << " is no longer registered.\n";
  } else {
    out << host::kAgentProgId << " " << host::kAgentClsid << " is registered: " << command << '\n';
  }
  return host::kExitOk;
}

HostChoice ChooseHost(const std::string& forced, const std::string& machine_key,
                      bool started_by_system, bool system_has_automation) {
  // An explicit --host wins, then a start by the system; without automation or without a key, the
  // simulator is the only choice.
  if (forced == "system") return HostChoice::kSystem;
  if (forced == "simulator") return HostChoice::kSimulator;
  if (started_by_system) return HostChoice::kSystem;
  if (!system_has_automation || machine_key.empty()) return HostChoice::kSimulator;
  const auto names = sim::BuiltInProfileNames();
  if (std::find(names.begin(), names.end(), machine_key) != names.end())
    return HostChoice::kSimulator;
  std::error_code ec;
  // A key that is neither a built-in name nor an existing path goes to the system's host; an error
  // while checking counts as not existing.
  return std::filesystem::exists(machine_key, ec) ? HostChoice::kSimulator : HostChoice::kSystem;
}

SessionResult RunSystemSession(Session session, sim::OperatorConsole& console, std::ostream& err) {
  SessionResult result;
  const auto system = MakeSessionPlatform(session, console);
  platform::Platform& platform = *system;
  const auto automation = platform::MakeSystemAutomation(platform);
  if (!automation) {
    err << "quillon: this system has no automation, so there is no measuring host to reach; "
           "use --host simulator or a simulated machine's name\n";
    result.exit_status = host::kExitStartFailed;
    return result;
  }
  host::ObjectRegistry objects;
  host::RegisterSystemHost(objects, *automation);
  {
    // The block ends the program's life before RevokeClasses runs.
    quillon::Program program(platform, objects);
    ConnectSessionHooks(session, platform, program);
    try {
      // Offered before the host is asked to start the agent, so that its
      // CreateObject reaches this process.
      host::ServeAgent(objects, *automation);
    } catch (const std::exception& error) {
      err << "quillon: " << error.what() << '\n';
      result.exit_status = host::kExitStartFailed;
      return result;
    }
    try {
      // A ProgramEnd carries the exit status, and an ordinary return from Main leaves the
      // SessionResult default.
      quillon::Main(program);
    } catch (const platform::ProgramEnd& end) {
      result.exit_status = end.exit_status;
    }
  }
  automation->RevokeClasses();
  return result;
}

}  // namespace app
