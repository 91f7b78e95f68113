// SimHost: the embedded measuring host. It plays the host server, the host
// context and the data object, executes every posted batch on the simulated
// controller through the message queue, shows the operator dialogue through
// the operator console, writes the report and records every batch.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/agent.h"
#include "host/host_services.h"
#include "platform/platform.h"
#include "sim/controller.h"
#include "sim/operator_console.h"

namespace sim {

struct SimOptions {
  std::int32_t language = 1033;        // the host context's language
  std::ostream* transcript = nullptr;  // one JSON object per posted batch
  std::ostream* report = nullptr;      // nullptr: report lines go to the screen
  std::ostream* ipp_log = nullptr;     // every I++ DME line of a machine link
};

class SimHost : public host::HostServer,
                public host::HostContext,
                public host::DataObject,
                public ControllerIo,
                public std::enable_shared_from_this<SimHost> {
 public:
  SimHost(platform::Platform& platform, host::ObjectRegistry& objects, OperatorConsole& console,
          SimOptions options = {});

  // Registers this host as "Halvane.Application" and "Ventrix.Ventrix", and
  // as the one who moves the bar when the console's operator says so.
  void Register();
  // The host starts the program itself: loads the machine named by `key`,
  // creates the agent and initialises it from a message. False with
  // `error_text` set when there is no such machine.
  bool StartByHost(const std::string& key, std::string& error_text);

  // --- HostServer ----------------------------------------------------------
  bool StartAgent(const std::string& machine_key, const std::string& agent_prog_id,
                  std::string& error_text) override;
  // --- HostContext -----------------------------------------------------------
  std::int32_t language() override { return options_.language; }
  host::Variant CommonDataProcess() override;
  host::Variant CommonDataHandle() override;
  std::string ProgramInformationFile() override;
  std::optional<std::string> MachineProperty(const std::string& name) override;
  std::int32_t CommandPost(const std::vector<std::string>& lines, bool always_true,
                           bool& error_halt) override;
  void AgentComplete(bool always_false) override;
  // --- DataObject --------------------------------------------------------------
  bool Initialize(const host::Variant& process, const host::Variant& handle) override;
  std::string S0d() override;
  double S7() override;
  double s(int row, int column) override;
  void set_s(int row, int column, double value) override;
  // --- ControllerIo ------------------------------------------------------------
  void Display(const std::string& text) override;
  void OperatorWait(const std::string& text) override;
  void Report(const std::string& line) override;
  std::string AskText(const std::string& prompt) override;
  std::string AskYesNo(const std::string& prompt) override;
  double AskNumber(const std::string& prompt, bool integer) override;
  void AskTouch(const std::string& prompt,
                const std::function<bool(const std::string&, std::string&)>& accept) override;

  // The simulated controller; null until a machine is loaded.
  Controller* controller() { return controller_.get(); }
  int command_errors() const { return command_errors_; }
  int batches() const { return batches_; }

 private:
  bool Load(const std::string& key, std::string& error_text);
  void CreateAgent(const std::string& prog_id, const std::string& command_line);
  // Tells the operator why the agent did not attach, where it can be told.
  void ExplainFailedInitialize();
  void ExecuteBatch(const std::vector<std::string>& lines, bool error_halt);
  void WriteTranscript(const std::vector<std::string>& lines, bool error_halt);
  void CheckCell(int row, int column) const;

  platform::Platform& platform_;
  host::ObjectRegistry& objects_;
  OperatorConsole& console_;
  SimOptions options_;
  std::unique_ptr<Controller> controller_;
  Replies idle_replies_;  // before a machine is loaded
  std::shared_ptr<host::Agent> agent_;
  std::int32_t next_batch_id_ = 1;
  int command_errors_ = 0;
  int batches_ = 0;
};

// `text` as a JSON string literal.
std::string JsonString(const std::string& text);

}  // namespace sim
