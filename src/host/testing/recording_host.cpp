/*
 * One object acts as host server, host context and data object at once, handing itself out through
 * shared_from_this. It must therefore already be owned by a shared_ptr when the registered
 * factories run. StartAgent queues the agent's creation and Initialize as a message. Each
 * CommandPost records the batch, plays its lines against the scripted replies, calls on_post, then
 * completes as the Completion setting says. Completions and Terminate hold only a weak_ptr to the
 * agent, so they do nothing once it is gone.
 */
#include "host/testing/recording_host.h"

#include <stdexcept>

namespace host::testing {

void RecordingHost::RegisterWith(ObjectRegistry& objects) {
  objects_ = &objects;
  objects.RegisterHostServer(kHostServerProgId, [this] { return shared_from_this(); });
  objects.RegisterDataObject(kDataObjectProgId, [this] { return shared_from_this(); });
}

std::vector<std::string> RecordingHost::AllLines() const {
  std::vector<std::string> lines;
  for (const auto& post : posts) lines.insert(lines.end(), post.lines.begin(), post.lines.end());
  return lines;
}

bool RecordingHost::StartAgent(const std::string& machine_key, const std::string& agent_prog_id,
                               std::string& error_text) {
  ++start_agent_calls;
  last_machine_key = machine_key;
  last_agent_prog_id = agent_prog_id;
  if (!start_agent_result) {
    error_text = start_agent_error;
    return false;
  }
  // Initialize arrives from the message loop after StartAgent has returned, as a host started by
  // hand would send it.
  platform_.PostMessage([this] { CreateAndInitializeAgent(); });
  return true;
}

void RecordingHost::CreateAndInitializeAgent() {
  if (objects_ == nullptr) throw std::logic_error("RecordingHost: RegisterWith was not called");
  // An empty ProgID, as when the agent is created without StartAgent, falls back to kAgentProgId.
  agent = objects_->CreateAgent(last_agent_prog_id.empty() ? kAgentProgId : last_agent_prog_id);
  agent->Initialize(shared_from_this(), "");
}

std::optional<std::string> RecordingHost::MachineProperty(const std::string& name) {
  if (name == "HOMECOMMAND") return home_command;
  return std::nullopt;
}

void RecordingHost::Execute(const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    // Every command leaves its own reply; one without a scripted reply
    // leaves "".
    const auto reply = controller_replies.find(line);
    // S0d is reset for every line. After a batch it therefore holds the reply to its last line, ""
    // when that line has none.
    s0d_ = reply != controller_replies.end() ? reply->second : "";
    const std::string form = line.substr(0, 2);
    if (form == "~2" || form == "~3" || form == "~4" || form == "~5") {
      if (prompt_answers.empty()) {
        throw std::logic_error("RecordingHost: no answer for the prompt " + line);
      }
      const std::string answer = prompt_answers.front();
      prompt_answers.pop_front();
      if (form == "~3" || form == "~4") {
        // std::stod throws on an answer that is not a number. For example, the answer "4" to
        // "~3@n@" leaves S7 at 4.0 and S0d as the controller reply, usually "".
        s7_ = std::stod(answer);
      } else {
        s0d_ = answer;
      }
    }
    // Only lines starting with "QU" or "TC " take a point, so "TCX" takes none.
    if ((line.rfind("QU", 0) == 0 || line.rfind("TC ", 0) == 0) && !points.empty()) {
      const auto point = points.front();
      points.pop_front();
      for (int axis = 0; axis < 3; ++axis) table_[{kRowX + axis, 0}] = point[axis];
    }
  }
}

std::int32_t RecordingHost::CommandPost(const std::vector<std::string>& lines, bool /*always_true*/,
                                        bool& error_halt) {
  posts.push_back({lines, error_halt});
  Execute(lines);
  // on_post sees the lines already executed, but runs before any completion.
  if (on_post) on_post(posts.back());
  const std::weak_ptr<Agent> target = agent;
  const auto complete = [target] {
    if (auto a = target.lock()) a->CommandComplete(1);
  };
  switch (completion) {
    case Completion::kInsidePost:
      complete();
      break;
    case Completion::kQueued:
      platform_.PostMessage(complete);
      break;
    case Completion::kAfterDelay:
      platform_.PostMessageAt(platform_.TickCount() + completion_delay_ms, complete);
      break;
    case Completion::kNever:
      break;
  }
  return 0;
}

void RecordingHost::AgentComplete(bool /*always_false*/) {
  ++agent_complete_calls;
  if (!answer_agent_complete) return;
  const std::weak_ptr<Agent> target = agent;
  platform_.PostMessage([target] {
    if (auto a = target.lock()) a->Terminate();
  });
}

void RecordingHost::CompleteNow() {
  if (agent) agent->CommandComplete(2);
}

void RecordingHost::TerminateNow() {
  if (agent) agent->Terminate();
}

bool RecordingHost::Initialize(const Variant& process, const Variant& handle) {
  (void)process;
  (void)handle;
  return data_initialize_result;
}

double RecordingHost::s(int row, int column) {
  const auto found = table_.find({row, column});
  // A cell never written reads as 0.0.
  return found == table_.end() ? 0.0 : found->second;
}

void RecordingHost::set_s(int row, int column, double value) { table_[{row, column}] = value; }

}  // namespace host::testing
