// Start-up and orderly end of the program's attachment to the host.
#include "host/host_link.h"

#include "common/app_error.h"
#include "common/text.h"
#include "platform/product.h"

namespace host {

HostLink::HostLink(platform::Platform& platform, ObjectRegistry& objects,
                   LanguageSelector& language)
    : platform_(platform), objects_(objects), language_(language) {
  objects_.RegisterAgent(kAgentProgId, [this] { return std::make_shared<Agent>(*this); });
}

void HostLink::ConnectToHost() {
  using platform::MessageBoxRequest;
  try {
    if (!platform_.StartedByHost()) {
      const std::string command_line = platform_.CommandLine();
      if (command_line.empty()) {
        MessageBoxRequest box;
        box.text = "Format: partprogram.exe MachineKey";
        platform_.MessageBox(box);
        EndAtOnce(kExitStartFailed);
      }
      const std::string machine_key = common::Trim(command_line);
      auto server = objects_.CreateHostServer(kHostServerProgId);
      std::string error_text;
      const bool started = server->StartAgent(
          machine_key, std::string(platform::kProductName) + ".Agent", error_text);
      server.reset();
      if (!started) {
        MessageBoxRequest box;
        box.text = "Unable to start the agent on the machine '" + machine_key + "'.  " + error_text;
        box.icon = platform::MessageIcon::kInformation;
        platform_.MessageBox(box);
        EndAtOnce(kExitStartFailed);
      }
    }
    // The time is judged after each wait: an Initialize that arrives once
    // the limit has passed is too late, even though it attached the agent.
    const platform::Tick start = platform_.TickCount();
    while (!gAgent) {
      platform_.WaitForMessages(start + kInitializeTimeoutMs + 1);
      if (platform_.TickCount() - start > kInitializeTimeoutMs) EndAtOnce(kExitStartFailed);
    }
  } catch (const std::exception& error) {
    MessageBoxRequest box;
    box.text = error.what();
    box.buttons = platform::MessageButtons::kOkCancel;
    box.icon = platform::MessageIcon::kExclamation;
    platform_.MessageBox(box);
    EndAtOnce(kExitStartFailed);
  }
}

void HostLink::ShutDown() {
  if (gAgent) {
    // The program ends on its own: tell the host and give it time to answer
    // with Terminate. Errors of the host are ignored; a Terminate ends the
    // program from inside the wait.
    try {
      if (gContext) gContext->AgentComplete(false);
    } catch (const std::exception&) {
    }
    const platform::Tick deadline = platform_.TickCount() + kTerminateTimeoutMs;
    while (gAgent) {
      if (platform_.TickCount() > deadline) {
        gAgent.reset();
        break;
      }
      try {
        platform_.WaitForMessages(deadline + 1);
      } catch (const std::exception&) {
      }
    }
  }
  EndAtOnce(exit_status);
}

void HostLink::EndProgram() { ShutDown(); }

void HostLink::EndAtOnce(int status) {
  gAgent.reset();
  gContext.reset();
  gData.reset();
  throw platform::ProgramEnd{status};
}

std::string HostLink::ReadIniValue(const std::string& path, const std::string& section,
                                   const std::string& key) {
  return platform_.ReadProfileString(path, section, key, "", 256);
}

}  // namespace host
