/*
 * Exposes the test host's HostServer, HostContext and DataObject to automation clients as
 * platform::Served objects. Each wrapper publishes a fixed member table, and Invoke switches on
 * the position of a member in that table. Invoke unpacks the AutoValue arguments for the wrapped
 * object and writes out-parameters back into args. The Faults given to a wrapper are copied into
 * it and change its answers: a refusal text, a start that does nothing, an AgentComplete that is
 * not passed on, or a process exit after a chosen batch. RemoteAgent works in the other direction:
 * it presents an automation object in another process as a host::Agent by calling that object's
 * members by name.
 */
#include "host_objects.h"

#include <cstdlib>

#include "common/app_error.h"
#include "host/automation_host.h"
#include "platform/platform.h"

namespace com_test {

using platform::AutoArg;
using platform::AutoType;
using platform::AutoValue;
using platform::InvokeKind;
using platform::MemberInfo;
using platform::MemberKind;

namespace {

// Serves one method, StartAgent, with three string arguments; the third is an in/out error text.
class ServerServed final : public platform::Served {
 public:
  ServerServed(std::shared_ptr<host::HostServer> server, Faults faults)
      : server_(std::move(server)), faults_(std::move(faults)) {}
  const std::vector<MemberInfo>& Members() const override {
    // The function-local static is built once and shared by every instance. Invoke ignores the
    // member index because the table has only one entry, so a second entry here also needs a
    // switch in Invoke.
    static const std::vector<MemberInfo> members = {
        {"StartAgent",
         MemberKind::kMethod,
         {AutoType::kString, AutoType::kString, AutoType::kString}}};
    return members;
  }
  AutoValue Invoke(std::size_t, InvokeKind, std::vector<AutoValue>& args) override {
    // A non-empty refuse text takes precedence over the server. The text reaches the caller
    // through the third argument and the answer is false, and StartAgent is never called.
    if (!faults_.refuse.empty()) {
      args[2] = faults_.refuse;
      return false;
    }
    // no_initialize answers true while StartAgent is never called.
    if (faults_.no_initialize) return true;
    // The caller's third argument seeds the error text that StartAgent may replace; the result is
    // written back into args[2] whether the start succeeded or not.
    std::string error = std::get<std::string>(args[2]);
    const bool started =
        server_->StartAgent(std::get<std::string>(args[0]), std::get<std::string>(args[1]), error);
    args[2] = error;
    return started;
  }

 private:
  std::shared_ptr<host::HostServer> server_;
  Faults faults_;
};

class ContextServed final : public platform::Served {
 public:
  ContextServed(std::shared_ptr<host::HostContext> context, platform::Platform& platform,
                Faults faults)
      : context_(std::move(context)), platform_(platform), faults_(std::move(faults)) {}
  const std::vector<MemberInfo>& Members() const override {
    // The order of this table is the case number in Invoke; for example, entry 5 is CommandPost
    // and entry 6 is AgentComplete.
    static const std::vector<MemberInfo> members = {
        {"language", MemberKind::kPropertyGet, {}},
        {"CommonDataProcess", MemberKind::kPropertyGet, {}},
        {"CommonDataHandle", MemberKind::kPropertyGet, {}},
        {"ProgramInformationFile", MemberKind::kPropertyGet, {}},
        {"MachineProperty", MemberKind::kMethod, {AutoType::kString}},
        {"CommandPost",
         MemberKind::kMethod,
         {AutoType::kStringArray, AutoType::kBool, AutoType::kBool}},
        {"AgentComplete", MemberKind::kMethod, {AutoType::kBool}},
    };
    return members;
  }
  AutoValue Invoke(std::size_t member, InvokeKind, std::vector<AutoValue>& args) override {
    switch (member) {
      case 0:
        return context_->language();
      case 1:
        return host::FromVariant(context_->CommonDataProcess());
      case 2:
        return host::FromVariant(context_->CommonDataHandle());
      case 3:
        return context_->ProgramInformationFile();
      // MachineProperty yields an optional; an empty one becomes automation null instead of an
      // empty string.
      case 4: {
        const auto value = context_->MachineProperty(std::get<std::string>(args[0]));
        if (!value) return platform::AutoNull{};
        return *value;
      }
      case 5: {
        // batches_ counts every CommandPost call from 1, so a die_at_batch of 0 never matches and
        // leaves the fault off. With die_at_batch 2, the second call returns id 0 without reaching
        // the context and schedules the exit 300 ticks later.
        if (++batches_ == faults_.die_at_batch) {
          // The batch is taken and never completed: the process ends soon
          // after this call has returned.
          platform_.PostMessageAt(platform_.TickCount() + 300, [] { std::_Exit(7); });
          return std::int32_t{0};
        }
        // halt is in/out: it is read from the third argument, may be changed by CommandPost, and
        // is then written back.
        bool halt = std::get<bool>(args[2]);
        const std::int32_t id = context_->CommandPost(std::get<std::vector<std::string>>(args[0]),
                                                      std::get<bool>(args[1]), halt);
        args[2] = halt;
        return id;
      }
      case 6:
        // With no_terminate the call is accepted and answered empty, but the context never hears
        // of it.
        if (!faults_.no_terminate) context_->AgentComplete(std::get<bool>(args[0]));
        return {};
      default:
        // An index beyond the table raises an AppError instead of answering empty.
        throw common::AppError(438, "HostContext", "no such member");
    }
  }

 private:
  std::shared_ptr<host::HostContext> context_;
  platform::Platform& platform_;
  Faults faults_;
  int batches_ = 0;
};

class DataServed final : public platform::Served {
 public:
  explicit DataServed(std::shared_ptr<host::DataObject> data) : data_(std::move(data)) {}
  const std::vector<MemberInfo>& Members() const override {
    // Here too the table order fixes the case numbers; entry 3 is the property that takes two
    // int32 indexes and can be read or assigned.
    static const std::vector<MemberInfo> members = {
        {"Initialize", MemberKind::kMethod, {AutoType::kVariant, AutoType::kVariant}},
        {"S0d", MemberKind::kPropertyGet, {}},
        {"S7", MemberKind::kPropertyGet, {}},
        {"s", MemberKind::kPropertyGetPut, {AutoType::kInt32, AutoType::kInt32}},
    };
    return members;
  }
  AutoValue Invoke(std::size_t member, InvokeKind kind, std::vector<AutoValue>& args) override {
    switch (member) {
      case 0:
        return data_->Initialize(host::AsVariant(args[0]), host::AsVariant(args[1]));
      case 1:
        return data_->S0d();
      case 2:
        return data_->S7();
      case 3: {
        const int row = std::get<std::int32_t>(args[0]);
        const int column = std::get<std::int32_t>(args[1]);
        // For a put, the assigned value follows the two index arguments as args[2] and is
        // converted to double before set_s.
        if (kind == InvokeKind::kPut) {
          data_->set_s(row, column, host::AsDouble(args[2]));
          return {};
        }
        return data_->s(row, column);
      }
      default:
        throw common::AppError(438, "Ventrix", "no such member");
    }
  }

 private:
  std::shared_ptr<host::DataObject> data_;
};

}  // namespace

std::shared_ptr<platform::Served> ServeHostServer(std::shared_ptr<host::HostServer> server,
                                                  const Faults& faults) {
  return std::make_shared<ServerServed>(std::move(server), faults);
}

std::shared_ptr<platform::Served> ServeContext(std::shared_ptr<host::HostContext> context,
                                               platform::Platform& platform, const Faults& faults) {
  return std::make_shared<ContextServed>(std::move(context), platform, faults);
}

std::shared_ptr<platform::Served> ServeDataObject(std::shared_ptr<host::DataObject> data) {
  return std::make_shared<DataServed>(std::move(data));
}

// link only reaches the base class; every member of this agent is carried out by calling remote_
// by name.
RemoteAgent::RemoteAgent(
    host::HostLink& link, std::shared_ptr<platform::AutoObject> remote,
    std::function<std::shared_ptr<platform::AutoObject>(std::shared_ptr<host::HostContext>)>
        expose_context,
    std::function<void()> terminated)
    : host::Agent(link),
      remote_(std::move(remote)),
      expose_context_(std::move(expose_context)),
      terminated_(std::move(terminated)) {}

std::string RemoteAgent::Name() const { return host::AsText(remote_->Get("Name")); }

bool RemoteAgent::Initialize(std::shared_ptr<host::HostContext> objContext,
                             const std::string& sCmdLine) {
  // The context is first wrapped by expose_context_, so the remote side receives an automation
  // object instead of a C++ pointer.
  std::vector<AutoArg> args{{expose_context_(std::move(objContext))}, {sCmdLine}};
  return host::AsBool(remote_->Call("Initialize", args));
}

void RemoteAgent::Terminate() {
  std::vector<AutoArg> none;
  // terminated_ runs only after the remote Terminate call returns, so an exception from Call skips
  // the notification.
  remote_->Call("Terminate", none);
  terminated_();
}

void RemoteAgent::CommandComplete(std::int32_t nID) {
  std::vector<AutoArg> args{{nID}};
  remote_->Call("CommandComplete", args);
}

}  // namespace com_test
