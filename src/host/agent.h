// Agent: Quillon's automation object, created and driven by the host. It
// gathers command lines into a batch, handles the block, skip and error-halt
// control words itself, posts the batch and waits for its completion.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_services.h"

namespace host {

class HostLink;

// The agent's state, in the order the agent keeps it.
struct AgentState {
  bool bTerminatePending = false;
  bool bPostPending = false;
  std::vector<std::string> asCommands;
  std::int16_t nCommands = 0;
  bool bErrorHalt = true;
  std::string sCurrentBlock;
  bool bPartialRun = false;
  bool bExecuteList = false;
  bool bInSkipSequence = false;
  bool bBlockSkipped = true;
  std::vector<std::string> asBlockIds;
  std::int16_t nBlockIds = 0;
};

class Agent : public std::enable_shared_from_this<Agent> {
 public:
  explicit Agent(HostLink& link);

  // Adds one command line to the batch, or handles it as a control word.
  // A batch is limited to 32767 lines: one more raises AppError 6 and
  // leaves the batch as it was.
  void Add(const std::string& sCmd);
  bool SearchForBlockId(const std::string& sBlockName) const;
  // Adds "~E <number>,<sFcs>" to the batch.
  void DisplayFcsError(const std::string& sFcs, std::int16_t nErr);
  std::string Name() const;
  bool Initialize(std::shared_ptr<HostContext> objContext, const std::string& sCmdLine);
  bool ReadSkipFile(const std::string& sName);
  void Terminate();
  void CommandComplete(std::int32_t nID);
  // Posts the batch and waits until the host has executed it.
  void Send();
  void PostDisable() {}
  void PostEnable() {}

  const AgentState& state() const { return state_; }

 private:
  void AddLine(const std::string& line);
  void AddHomeCommand();
  void HandleErrorHalt(const std::string& sCmd, const std::string& argument);
  void HandleBeginBlock(const std::string& sCmd, const std::string& argument);
  void HandleBeginSkipSequence(const std::string& sCmd, const std::string& argument);
  void HandleEndBlock(const std::string& sCmd, const std::string& argument);
  void HandleEndSkipSequence(const std::string& sCmd, const std::string& argument);
  void ReadPartialRunSettings();

  HostLink& link_;
  AgentState state_;
};

}  // namespace host
