// The host's objects reached through the system's automation (another
// program, called by member name), and Quillon's Agent offered to it as the
// class Quillon.Agent. The rest of Quillon sees only host_services.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/agent.h"
#include "host/host_services.h"
#include "platform/automation.h"

namespace host {

// The class identifier of Quillon.Agent, fixed once and never changed: the
// registry and every host that looks the class up rely on it.
inline constexpr char kAgentClsid[] = "{272D09C6-CA9F-43BF-B574-768E953DA025}";

// Creates "Halvane.Application" and "Ventrix.Ventrix" through `automation`.
void RegisterSystemHost(ObjectRegistry& objects, platform::Automation& automation);

// Offers Quillon.Agent to other programs: each object they create is an
// agent of `objects` ("Quillon.Agent" must be registered there).
void ServeAgent(ObjectRegistry& objects, platform::Automation& automation);

// `object` with its failures raised as AppError, as Quillon's own code
// expects them.
std::shared_ptr<platform::AutoObject> WithAppErrors(std::shared_ptr<platform::AutoObject> object);

// The host context handed to Agent.Initialize by another program.
std::shared_ptr<HostContext> ContextOf(std::shared_ptr<platform::AutoObject> object);

// `agent` as other programs call it: the members in the agent's order
// (dispatch ids 1 to 11), arguments coerced to their types.
std::shared_ptr<platform::Served> AgentAutomation(std::shared_ptr<Agent> agent);

// Conversions between the values of automation calls and Quillon's, as a
// late-bound caller converts them; AppError 13 (type mismatch) otherwise.
std::string AsText(const platform::AutoValue& value);
bool AsBool(const platform::AutoValue& value);
std::int32_t AsInt32(const platform::AutoValue& value);
double AsDouble(const platform::AutoValue& value);
Variant AsVariant(const platform::AutoValue& value);
platform::AutoValue FromVariant(const Variant& value);

}  // namespace host
