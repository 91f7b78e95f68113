// HostLink: the attachment to the host for the whole run. It holds the agent,
// the host context and the data object (gAgent, gContext, gData), connects
// to the host at start and shuts the program down in order at the end.
#pragma once

#include <memory>
#include <string>

#include "host/agent.h"
#include "host/host_services.h"
#include "host/language_selector.h"
#include "platform/platform.h"

namespace host {

// How long the program waits for the host.
inline constexpr platform::Tick kInitializeTimeoutMs = 5000;
inline constexpr platform::Tick kTerminateTimeoutMs = 10000;
// How often a wait for a host in another process checks that it is alive.
inline constexpr platform::Tick kHostCheckMs = 1000;

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitStartFailed = 2;  // no machine key, refused, no Initialize
inline constexpr int kExitFailure = 3;      // an error that ended the program

class HostLink {
 public:
  // Registers the agent's factory under "Quillon.Agent" in `objects`.
  HostLink(platform::Platform& platform, ObjectRegistry& objects, LanguageSelector& language);
  HostLink(const HostLink&) = delete;
  HostLink& operator=(const HostLink&) = delete;

  // Attaches the program to the host; ends the program when that fails.
  void ConnectToHost();
  // Tells the host the program has finished, waits for its Terminate (at
  // most 10 s) and ends the program. Never returns.
  [[noreturn]] void ShutDown();
  // The way the rest of the program ends.
  [[noreturn]] void EndProgram();
  // Reads an INI value: "" for a missing key or file, at most 255 characters.
  std::string ReadIniValue(const std::string& path, const std::string& section,
                           const std::string& key);

  platform::Platform& platform() { return platform_; }
  ObjectRegistry& objects() { return objects_; }
  LanguageSelector& language() { return language_; }

  std::shared_ptr<Agent> gAgent;
  std::shared_ptr<HostContext> gContext;
  std::shared_ptr<DataObject> gData;

  // Set when an error ended the program; the status ShutDown leaves with.
  int exit_status = kExitOk;

 private:
  [[noreturn]] void EndAtOnce(int status);

  platform::Platform& platform_;
  ObjectRegistry& objects_;
  LanguageSelector& language_;
};

}  // namespace host
