// RecordingHost: a host for tests. It records every batch posted to it,
// answers the data object's S0d, S7 and s from a script, completes a batch at
// once (even before CommandPost returns), later, or never, and lets a test
// call the agent's Terminate at any point.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/agent.h"
#include "host/host_services.h"
#include "platform/platform.h"

namespace host::testing {

struct Post {
  std::vector<std::string> lines;
  bool error_halt = true;
};

enum class Completion {
  kInsidePost,  // CommandComplete is called before CommandPost returns
  kQueued,      // CommandComplete arrives as a message (the usual host)
  kAfterDelay,  // as a message due `completion_delay_ms` later
  kNever,       // the batch is never completed
};

class RecordingHost : public HostServer,
                      public HostContext,
                      public DataObject,
                      public std::enable_shared_from_this<RecordingHost> {
 public:
  explicit RecordingHost(platform::Platform& platform) : platform_(platform) {}

  // Registers this host as "Halvane.Application" and "Ventrix.Ventrix".
  void RegisterWith(ObjectRegistry& objects);

  // --- What the test scripts --------------------------------------------------
  Completion completion = Completion::kQueued;
  platform::Tick completion_delay_ms = 0;
  // StartAgent's answer; when true the host creates the agent by ProgID and
  // calls Initialize from a message.
  bool start_agent_result = true;
  std::string start_agent_error;
  bool data_initialize_result = true;
  bool answer_agent_complete = true;  // call Terminate after AgentComplete
  std::int32_t language_id = 1033;
  std::string program_information_file;
  std::optional<std::string> home_command;  // MachineProperty("HOMECOMMAND")

  // Replies to controller reads: a posted line that equals a key leaves the
  // value in S0d; any other line leaves S0d as "".
  std::map<std::string, std::string> controller_replies;
  // Answers to operator prompts, in order: "~2" and "~5" take S0d, "~3" and
  // "~4" take S7 (a number). A prompt with no answer left throws
  // std::logic_error.
  std::deque<std::string> prompt_answers;
  // Points taken: each "QU" or "TC" line takes the next (x, y, z) into column
  // 0 of rows 2, 3, 4. With none left the point stays where it is.
  std::deque<std::array<double, 3>> points;
  // Called for every posted batch after the built-in handling.
  std::function<void(const Post&)> on_post;

  // --- What the test reads back ------------------------------------------------
  std::vector<Post> posts;
  std::vector<std::string> AllLines() const;  // every posted line, in order
  int agent_complete_calls = 0;
  int start_agent_calls = 0;
  std::string last_machine_key;
  std::string last_agent_prog_id;
  std::shared_ptr<Agent> agent;  // the agent this host created

  // Completes a batch left pending (Completion::kNever) now.
  void CompleteNow();
  // Calls the agent's Terminate now.
  void TerminateNow();

  // --- HostServer ---------------------------------------------------------------
  bool StartAgent(const std::string& machine_key, const std::string& agent_prog_id,
                  std::string& error_text) override;
  // --- HostContext --------------------------------------------------------------
  std::int32_t language() override { return language_id; }
  Variant CommonDataProcess() override { return std::string("process"); }
  Variant CommonDataHandle() override { return std::int32_t{7}; }
  std::string ProgramInformationFile() override { return program_information_file; }
  std::optional<std::string> MachineProperty(const std::string& name) override;
  std::int32_t CommandPost(const std::vector<std::string>& lines, bool always_true,
                           bool& error_halt) override;
  void AgentComplete(bool always_false) override;
  // --- DataObject ---------------------------------------------------------------
  bool Initialize(const Variant& process, const Variant& handle) override;
  std::string S0d() override { return s0d_; }
  double S7() override { return s7_; }
  double s(int row, int column) override;
  void set_s(int row, int column, double value) override;

  // Creates the agent by ProgID and calls Initialize with this context,
  // as a host does when it starts the program itself.
  void CreateAndInitializeAgent();

 private:
  void Execute(const std::vector<std::string>& lines);

  platform::Platform& platform_;
  ObjectRegistry* objects_ = nullptr;
  std::string s0d_;
  double s7_ = 0;
  std::map<std::pair<int, int>, double> table_;
};

}  // namespace host::testing
