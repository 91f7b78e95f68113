// The measuring-software host as Quillon sees it: the host server, the host
// context and the data object, operation by operation, with their argument
// order and results. The embedded simulator implements them in-process; a
// bridge to an out-of-process host implements the same interfaces.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace host {

class Agent;

// A value handed through unchanged between host objects.
using Variant = std::variant<std::monostate, bool, std::int32_t, double, std::string>;

inline constexpr char kHostServerProgId[] = "Halvane.Application";
inline constexpr char kDataObjectProgId[] = "Ventrix.Ventrix";
inline constexpr char kAgentProgId[] = "Quillon.Agent";

// Rows of the data object's coordinate table.
inline constexpr int kRowX = 2;
inline constexpr int kRowY = 3;
inline constexpr int kRowZ = 4;

// Holds the replies to the commands the host executed.
class DataObject {
 public:
  virtual ~DataObject() = default;
  virtual bool Initialize(const Variant& common_data_process,
                          const Variant& common_data_handle) = 0;
  // Text reply to the last executed command (typed text, "Y" for a yes,
  // or a controller's reply line).
  virtual std::string S0d() = 0;
  // Numeric reply to the last integer or real prompt.
  virtual double S7() = 0;
  // The coordinate table: rows 2, 3, 4 are X, Y, Z; column 0 holds the last
  // point taken. Values written are read back as written.
  virtual double s(int row, int column) = 0;
  virtual void set_s(int row, int column, double value) = 0;
};

// The object the host hands to Agent::Initialize.
class HostContext {
 public:
  virtual ~HostContext() = default;
  // The operator's language as a Windows locale identifier; 0: the default.
  virtual std::int32_t language() = 0;
  virtual Variant CommonDataProcess() = 0;
  virtual Variant CommonDataHandle() = 0;
  // Full path of the program information file (INI).
  virtual std::string ProgramInformationFile() = 0;
  // nullopt when the machine has no such property (Null).
  virtual std::optional<std::string> MachineProperty(const std::string& name) = 0;
  // Executes `lines` in order and later calls the agent's CommandComplete.
  // `always_true` is always true; `error_halt` is the agent's flag, by
  // reference. The result is not used.
  virtual std::int32_t CommandPost(const std::vector<std::string>& lines, bool always_true,
                                   bool& error_halt) = 0;
  // The program has finished; the host answers with Agent::Terminate.
  virtual void AgentComplete(bool always_false) = 0;

  // A host in another process can die while the agent waits for it; such a
  // context says so, and the waits ask it now and then whether it is alive.
  virtual bool out_of_process() const { return false; }
  virtual bool Alive() { return true; }
};

// Started by hand, the program asks the host server to start its agent.
class HostServer {
 public:
  virtual ~HostServer() = default;
  // False: the host could not start the agent on that machine and has put
  // the reason into `error_text`. True: the host will create an Agent by
  // `agent_prog_id` and call its Initialize soon after.
  virtual bool StartAgent(const std::string& machine_key, const std::string& agent_prog_id,
                          std::string& error_text) = 0;
};

// Creates objects by ProgID, as automation does. ProgIDs compare without
// regard to letter case. Creating an unregistered ProgID raises AppError 429.
class ObjectRegistry {
 public:
  using HostServerFactory = std::function<std::shared_ptr<HostServer>()>;
  using DataObjectFactory = std::function<std::shared_ptr<DataObject>()>;
  using AgentFactory = std::function<std::shared_ptr<Agent>()>;

  void RegisterHostServer(const std::string& prog_id, HostServerFactory factory);
  void RegisterDataObject(const std::string& prog_id, DataObjectFactory factory);
  void RegisterAgent(const std::string& prog_id, AgentFactory factory);

  std::shared_ptr<HostServer> CreateHostServer(const std::string& prog_id) const;
  std::shared_ptr<DataObject> CreateDataObject(const std::string& prog_id) const;
  std::shared_ptr<Agent> CreateAgent(const std::string& prog_id) const;

 private:
  std::map<std::string, HostServerFactory> host_servers_;
  std::map<std::string, DataObjectFactory> data_objects_;
  std::map<std::string, AgentFactory> agents_;
};

}  // namespace host
