// Quillon beside a real measuring host: the automation server's switches
// (/RegServer, /UnregServer, -Embedding), the choice between the embedded
// simulator and the system's host, and a run against the system's host.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/session.h"
#include "sim/operator_console.h"

namespace app {

// The automation server's switches, taken out of the arguments: in any
// letter case, with "-" or "/".
struct ServerSwitches {
  bool register_server = false;
  bool unregister_server = false;
  bool embedding = false;  // the system started Quillon for a host
  std::vector<std::string> rest;
};
ServerSwitches TakeServerSwitches(const std::vector<std::string>& args);

// Writes (or removes) Quillon.Agent under HKEY_LOCAL_MACHINE\Software\Classes
// with `program` as its local server. `options` are kept in the registered
// command line, so that a start by the host gets them too (an operator
// script, a results folder). Returns the exit status.
int RegisterQuillon(bool unregister, const std::string& program,
                    const std::vector<std::string>& options, std::ostream& out, std::ostream& err);

// Which host a run talks to.
enum class HostChoice { kSimulator, kSystem };
// "--host simulator|system" forces one; otherwise a key that names a
// simulated machine (a built-in name or an existing profile file) keeps the
// simulator, and any other key goes to the system's host where there is one.
HostChoice ChooseHost(const std::string& forced, const std::string& machine_key,
                      bool started_by_system, bool system_has_automation);

// Runs Quillon's main sequence against the host registered with the system
// (Halvane.Application, Ventrix.Ventrix), offering Quillon.Agent to it.
SessionResult RunSystemSession(Session session, sim::OperatorConsole& console, std::ostream& err);

}  // namespace app
