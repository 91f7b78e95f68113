// The test host's side of automation: its host server, host context and
// data object served to Quillon by name, and Quillon's agent in the other
// process reached through an object that forwards the agent's members.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/agent.h"
#include "host/host_services.h"
#include "platform/automation.h"

namespace com_test {

// Faults the test host plays on request.
struct Faults {
  std::string refuse;          // StartAgent answers False with this text
  bool no_initialize = false;  // StartAgent answers True and never creates the agent
  bool no_terminate = false;   // AgentComplete is not answered with Terminate
  int die_at_batch = 0;        // the process ends while this batch (from 1) is pending
};

std::shared_ptr<platform::Served> ServeHostServer(std::shared_ptr<host::HostServer> server,
                                                  const Faults& faults);
std::shared_ptr<platform::Served> ServeContext(std::shared_ptr<host::HostContext> context,
                                               platform::Platform& platform, const Faults& faults);
std::shared_ptr<platform::Served> ServeDataObject(std::shared_ptr<host::DataObject> data);

// Quillon's agent in its own process. `link` only satisfies the base class.
class RemoteAgent : public host::Agent {
 public:
  RemoteAgent(
      host::HostLink& link, std::shared_ptr<platform::AutoObject> remote,
      std::function<std::shared_ptr<platform::AutoObject>(std::shared_ptr<host::HostContext>)>
          expose_context,
      std::function<void()> terminated);

  std::string Name() const override;
  bool Initialize(std::shared_ptr<host::HostContext> objContext,
                  const std::string& sCmdLine) override;
  void Terminate() override;
  void CommandComplete(std::int32_t nID) override;

 private:
  std::shared_ptr<platform::AutoObject> remote_;
  std::function<std::shared_ptr<platform::AutoObject>(std::shared_ptr<host::HostContext>)>
      expose_context_;
  std::function<void()> terminated_;
};

}  // namespace com_test
