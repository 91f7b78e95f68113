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
  virtual ~Agent() = default;

  // The members are virtual so that a host can reach an agent in another
  // process through an object of its own that forwards them.

  // Adds one command line to the batch, or handles it as a control word.
  // A batch is limited to 32767 lines: one more raises AppError 6 and
  // leaves the batch as it was.
  virtual void Add(const std::string& sCmd);
  virtual bool SearchForBlockId(const std::string& sBlockName) const;
  // Adds "~E <number>,<sFcs>" to the batch.
  virtual void DisplayFcsError(const std::string& sFcs, std::int16_t nErr);
  virtual std::string Name() const;
  virtual bool Initialize(std::shared_ptr<HostContext> objContext, const std::string& sCmdLine);
  virtual bool ReadSkipFile(const std::string& sName);
  virtual void Terminate();
  virtual void CommandComplete(std::int32_t nID);
  // Posts the batch and waits until the host has executed it.
  virtual void Send();
  virtual void PostDisable() {}
  virtual void PostEnable() {}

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
  // Waits until the host completes the batch; a host in another process is
  // asked every kHostCheckMs whether it is still there. False: it is not.
  bool WaitForCompletion();
  // A post that failed: the message, then the end.
  [[noreturn]] void FailPost(const std::string& description);

  HostLink& link_;
  AgentState state_;
};

}  // namespace host
