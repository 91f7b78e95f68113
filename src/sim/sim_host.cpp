/*
 * Implements the embedded host, which serves as host server, host context, data object and
 * controller I/O at once. Starting a program loads a machine profile into a Controller, then
 * creates and initialises the agent from a posted message. Each batch the agent posts is written
 * to the transcript and run later from the message queue. Completion reaches the agent only after
 * the controller's machine time for that batch has passed, as a timed message. Operator dialogue,
 * reports and the bar mover all go through the console, and every posted lambda holds the host
 * weakly, so it does nothing once the host is gone.
 */
#include "sim/sim_host.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>

#include "common/app_error.h"
#include "platform/registry.h"
#include "sim/ipp_machine.h"
#include "sim/text_util.h"

namespace sim {

namespace {
// The process name and handle that Initialize requires back unchanged, as CommonDataProcess and
// CommonDataHandle hand them out.
constexpr char kProcess[] = "Quillon simulator";
constexpr std::int32_t kHandle = 1;
// Registry key under the local machine hive that ExplainFailedInitialize probes.
constexpr char kCommonKeyPath[] = "SOFTWARE\\Corvane\\Common";
// The language value for which AskYesNo also accepts J.
constexpr std::int32_t kGerman = 1031;
}  // namespace

// Keeps references to the platform, object registry and console, so all three must outlive the
// host.
SimHost::SimHost(platform::Platform& platform, host::ObjectRegistry& objects,
                 OperatorConsole& console, SimOptions options)
    : platform_(platform), objects_(objects), console_(console), options_(options) {}

// Must run after the host is owned by a shared_ptr: otherwise weak_from_this is empty and every
// factory and the bar mover find no host.
void SimHost::Register() {
  std::weak_ptr<SimHost> self = weak_from_this();
  // Both factories hand out this same host, cast to the interface asked for, rather than a new
  // object, and yield null once the host is gone.
  objects_.RegisterHostServer(host::kHostServerProgId,
                              [self] { return std::shared_ptr<host::HostServer>(self.lock()); });
  objects_.RegisterDataObject(host::kDataObjectProgId,
                              [self] { return std::shared_ptr<host::DataObject>(self.lock()); });
  // The console may outlive this host, so it reaches the host weakly.
  console_.set_bar_mover([self](int face, int to, std::string& done, std::string& why) {
    const auto host = self.lock();
    if (!host || !host->controller_) {
      why = "no machine is attached";
      return false;
    }
    return host->controller_->MoveBar(face, to, done, why);
  });
}

// FindProfile fills error_text when the key names no machine. A profile with link set gets an
// IppMachine whose I++ DME lines go to options_.ipp_log. A second Load replaces the previous
// controller.
bool SimHost::Load(const std::string& key, std::string& error_text) {
  const auto profile = FindProfile(key, error_text);
  if (!profile) return false;
  if (profile->link) {
    controller_ = std::make_unique<Controller>(
        *profile, *this, std::make_unique<IppMachine>(*profile, *this, options_.ipp_log));
  } else {
    controller_ = std::make_unique<Controller>(*profile, *this);
  }
  return true;
}

// Creation and Initialize run later from the queue, so the caller returns before the agent exists;
// an AppError is shown to the operator and leaves agent_ as it was.
void SimHost::CreateAgent(const std::string& prog_id, const std::string& command_line) {
  std::weak_ptr<SimHost> self = weak_from_this();
  platform_.PostMessage([self, prog_id, command_line] {
    const auto host = self.lock();
    if (!host) return;
    try {
      host->agent_ = host->objects_.CreateAgent(prog_id);
    } catch (const common::AppError& e) {
      host->Display("The host cannot create " + prog_id + ": " + e.description());
      return;
    }
    // The agent gets the host itself as its context; the command line is the machine key from
    // StartAgent and empty from StartByHost.
    if (!host->agent_->Initialize(host, command_line)) host->ExplainFailedInitialize();
  });
}

void SimHost::ExplainFailedInitialize() {
  agent_.reset();
  Display("The host could not attach the agent: its Initialize failed.");
  // With an explicit language there is nothing in the registry to diagnose.
  if (options_.language != 0) return;
  // Language 0 sends the agent to the registry for its language; that is
  // the one thing here a user can get wrong.
  platform::Registry& registry = platform_.registry();
  platform::RegKey key = 0;
  // The key is opened only to tell a missing key from a bad DefaultLanguage value, and is closed
  // at once; a key that opens is taken to mean the value is at fault.
  const bool opened = registry.OpenKey(platform::kHkeyLocalMachine, kCommonKeyPath,
                                       platform::kKeyReadWrite, &key) == platform::kRegSuccess;
  if (opened) registry.CloseKey(key);
  // Any detail the registry layer reports is appended in parentheses.
  const std::string problem = registry.Problem();
  std::string why = opened ? "the value DefaultLanguage of the key Common is not a locale number"
                           : "the registry has no key Common";
  if (!problem.empty()) why += " (" + problem + ")";
  Display("With language 0 the agent takes its language from the registry, but " + why +
          ". Set it with: quillon config set Common DefaultLanguage 1033 (or start without "
          "--language 0).");
}

// True as soon as the machine loads; a failure to create or attach the agent is shown on the
// console later, never through error_text.
bool SimHost::StartAgent(const std::string& machine_key, const std::string& agent_prog_id,
                         std::string& error_text) {
  if (!Load(machine_key, error_text)) return false;
  CreateAgent(agent_prog_id, machine_key);
  return true;
}

bool SimHost::StartByHost(const std::string& key, std::string& error_text) {
  if (!Load(key, error_text)) return false;
  CreateAgent(host::kAgentProgId, "");
  return true;
}

host::Variant SimHost::CommonDataProcess() { return std::string(kProcess); }
host::Variant SimHost::CommonDataHandle() { return kHandle; }

// Empty until a machine is loaded.
std::string SimHost::ProgramInformationFile() {
  return controller_ ? controller_->profile().program_information_file : "";
}

// Without a machine, or for any name other than these two, the answer is nullopt.
std::optional<std::string> SimHost::MachineProperty(const std::string& name) {
  if (!controller_) return std::nullopt;
  if (name == "HOMECOMMAND") return controller_->profile().home_command;
  // Whether the controller's axis correction record can be written: "YES",
  // else the reason why not.
  if (name == "CORRECTIONWRITE") {
    std::string why;
    return controller_->machine().CanWriteCorrection(why) ? "YES" : why;
  }
  return std::nullopt;
}

// Records and counts the batch and returns its id at once; ids count up from 1 for each host, and
// CommandComplete later receives the same id. The batch runs with error_halt as it stood when
// posted.
std::int32_t SimHost::CommandPost(const std::vector<std::string>& lines, bool, bool& error_halt) {
  WriteTranscript(lines, error_halt);
  ++batches_;
  const std::int32_t id = next_batch_id_++;
  std::weak_ptr<SimHost> self = weak_from_this();
  // lines is captured by value, so the caller may change its vector after posting.
  platform_.PostMessage([self, lines, halt = error_halt, id] {
    const auto host = self.lock();
    if (!host) return;
    host->ExecuteBatch(lines, halt);
    // The machine time the batch accumulated delays completion: with 700 ms, completion is posted
    // for TickCount() + 700; with none it is called right away within this message.
    const std::int64_t machine_ms = host->controller_ ? host->controller_->TakeMachineTime() : 0;
    // Locks the host again, because it may run after a delay during which the host or its agent
    // has gone.
    auto complete = [self, id] {
      const auto h = self.lock();
      if (h && h->agent_) h->agent_->CommandComplete(id);
    };
    // Machine time passes as a timed message, so the wait costs no CPU.
    if (machine_ms > 0) {
      host->platform_.PostMessageAt(host->platform_.TickCount() + machine_ms, complete);
    } else {
      complete();
    }
  });
  return id;
}

void SimHost::ExecuteBatch(const std::vector<std::string>& lines, bool error_halt) {
  bool skipping = false;
  for (const std::string& line : lines) {
    // S1 opens and S0 closes a skipped stretch, and the markers themselves never run: A, S1, B,
    // S0, C runs A and C.
    if (line == "S1" || line == "S0") {
      skipping = line == "S1";
      continue;
    }
    if (skipping) continue;
    try {
      // Without a machine each line counts as a command error rather than being dropped.
      if (!controller_) throw CommandError("no machine is attached");
      controller_->Execute(line);
    } catch (const CommandError& e) {
      ++command_errors_;
      Display("Command error in \"" + line + "\": " + e.what());
      // With error_halt false the failing line is reported and counted, and the next line still
      // runs.
      if (error_halt) {
        Display("The rest of the batch is not executed.");
        return;
      }
    }
  }
}

// Termination runs later from the queue, not inside the agent's own call. agent_ is moved out
// first, so it is already empty while Terminate runs and a repeated call finds nothing to do.
void SimHost::AgentComplete(bool) {
  std::weak_ptr<SimHost> self = weak_from_this();
  platform_.PostMessage([self] {
    const auto host = self.lock();
    if (!host || !host->agent_) return;
    const auto agent = std::move(host->agent_);
    agent->Terminate();
  });
}

// Accepts only the exact process name and handle this host hands out.
bool SimHost::Initialize(const host::Variant& process, const host::Variant& handle) {
  return process == CommonDataProcess() && handle == CommonDataHandle();
}

// Empty and zero until a machine is loaded.
std::string SimHost::S0d() { return controller_ ? controller_->replies().s0d : ""; }
double SimHost::S7() { return controller_ ? controller_->replies().s7 : 0; }

// Both indices run 0 to 9; anything else throws AppError 9, a subscript out of range.
void SimHost::CheckCell(int row, int column) const {
  if (row < 0 || row > 9 || column < 0 || column > 9)
    throw common::AppError(9, "Ventrix.s", "Subscript out of range");
}

double SimHost::s(int row, int column) {
  CheckCell(row, column);
  // Before a machine is loaded, cells are read from and written to idle_replies_ instead.
  return (controller_ ? controller_->replies() : idle_replies_).s(row, column);
}

void SimHost::set_s(int row, int column, double value) {
  CheckCell(row, column);
  (controller_ ? controller_->replies() : idle_replies_).set_s(row, column, value);
}

void SimHost::Display(const std::string& text) { console_.Show(text); }

void SimHost::OperatorWait(const std::string& text) { console_.Wait(text); }

// A report stream gets each line flushed at once; without one, lines show on the console with a
// report prefix.
void SimHost::Report(const std::string& line) {
  if (options_.report) {
    *options_.report << line << '\n' << std::flush;
  } else {
    console_.Show("report| " + line);
  }
}

std::string SimHost::AskText(const std::string& prompt) {
  const auto answer = console_.Ask(prompt);
  if (!answer) console_.InputEnded(prompt);
  return *answer;
}

std::string SimHost::AskYesNo(const std::string& prompt) {
  // The host takes exactly "Y" or "N": "y" or "yes" is asked again rather
  // than handed on, where the program would count it as neither. In German
  // it takes "J" (ja) for a yes too, and hands it on as "Y".
  const bool german = options_.language == kGerman;
  for (;;) {
    std::string answer = AskText(prompt);
    if (answer == "Y" || answer == "N") return answer;
    if (german && answer == "J") return "Y";
    console_.Show(german ? "Bitte mit J oder N antworten (ein Grossbuchstabe)."
                         : "Please answer Y or N (a capital letter).");
  }
}

// Asks again until the answer parses; an integer must also fit in 32 bits, so 3000000000 is asked
// again.
double SimHost::AskNumber(const std::string& prompt, bool integer) {
  for (;;) {
    const std::string answer = AskText(prompt);
    if (integer) {
      const auto n = ParseInteger(answer);
      if (n && *n >= INT32_MIN && *n <= INT32_MAX) return static_cast<double>(*n);
    } else if (const auto n = ParseNumber(answer)) {
      return *n;
    }
    console_.Show(integer ? "Please enter a whole number." : "Please enter a number.");
  }
}

void SimHost::AskTouch(const std::string& prompt,
                       const std::function<bool(const std::string&, std::string&)>& accept) {
  AskTouchOn(console_, prompt, accept);
}

// One line per batch, for example {"lines": ["A", "B"], "errorHalt": true}, flushed at once.
void SimHost::WriteTranscript(const std::vector<std::string>& lines, bool error_halt) {
  if (!options_.transcript) return;
  std::ostream& out = *options_.transcript;
  out << "{\"lines\": [";
  for (std::size_t i = 0; i < lines.size(); ++i) out << (i ? ", " : "") << JsonString(lines[i]);
  out << "], \"errorHalt\": " << (error_halt ? "true" : "false") << "}\n" << std::flush;
}

// dump(-1) gives compact output, and ensure_ascii false leaves valid UTF-8 as it is.
std::string JsonString(const std::string& text) {
  // Bytes that are not UTF-8 become U+FFFD rather than invalid JSON.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sim
