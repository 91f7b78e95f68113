// The agent's batch, its life cycle and its posting; the control words and
// the skip file are in block_control.cpp.
#include "host/agent.h"

#include <limits>

#include "common/app_error.h"
#include "common/text.h"
#include "host/host_link.h"
#include "platform/product.h"

namespace host {

Agent::Agent(HostLink& link) : link_(link) {}

void Agent::Add(const std::string& sCmd) {
  // The first blank (not a tab) ends the command word.
  const auto blank = sCmd.find(' ');
  const std::string word = common::Upper(sCmd.substr(0, blank));
  const std::string argument =
      blank == std::string::npos ? "" : common::Upper(sCmd.substr(blank + 1));

  if (word == "HO" || word == "HOME") return AddHomeCommand();
  if (word == "ER" || word == "ERRHLT") return HandleErrorHalt(sCmd, argument);
  if (word == "BB" || word == "BEGBLK") return HandleBeginBlock(sCmd, argument);
  if (word == "BQ" || word == "BEGSSEQ") return HandleBeginSkipSequence(sCmd, argument);
  if (word == "EB" || word == "ENDBLK") return HandleEndBlock(sCmd, argument);
  if (word == "EQ" || word == "ENDSSEQ") return HandleEndSkipSequence(sCmd, argument);
  AddLine(sCmd);
}

namespace {

// A batch's count is a 16-bit number: lines that would not fit are refused.
void CheckRoom(std::int16_t count, std::size_t more) {
  if (static_cast<std::size_t>(count) + more >
      static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
    throw common::AppError(common::kErrOverflow, "Agent.Add",
                           "Overflow: a command batch holds at most 32767 lines");
  }
}

}  // namespace

void Agent::AddLine(const std::string& line) {
  CheckRoom(state_.nCommands, 1);
  state_.asCommands.push_back(line);
  ++state_.nCommands;
}

void Agent::AddHomeCommand() {
  if (!link_.gContext) return;
  const auto home = link_.gContext->MachineProperty("HOMECOMMAND");
  if (!home) return;
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  while (start <= home->size()) {
    const auto semi = home->find(';', start);
    const auto end = semi == std::string::npos ? home->size() : semi;
    if (end > start) pieces.push_back(home->substr(start, end - start));
    start = end + 1;
  }
  // All pieces or none, so a batch never holds half a home command.
  CheckRoom(state_.nCommands, pieces.size());
  for (const auto& piece : pieces) AddLine(piece);
}

void Agent::DisplayFcsError(const std::string& sFcs, std::int16_t nErr) {
  AddLine("~E " + std::string(nErr < 0 ? "" : " ") + std::to_string(nErr) + "," + sFcs);
}

std::string Agent::Name() const { return platform::kProductName; }

bool Agent::Initialize(std::shared_ptr<HostContext> objContext, const std::string& /*sCmdLine*/) {
  if (link_.gAgent) return false;
  try {
    if (!objContext) {
      throw common::AppError(common::kErrObjectNotSet, "Agent.Initialize", "No host context");
    }
    link_.language().InitStrings();
    std::int32_t locale = objContext->language();
    link_.language().SetLanguage(locale);

    state_.bErrorHalt = true;
    state_.bTerminatePending = false;
    state_.bPostPending = false;
    state_.nCommands = 0;
    state_.asCommands.clear();

    link_.gContext = objContext;
    link_.gData = link_.objects().CreateDataObject(kDataObjectProgId);
    if (!link_.gData->Initialize(objContext->CommonDataProcess(), objContext->CommonDataHandle())) {
      link_.gContext.reset();
      link_.gData.reset();
      return false;
    }
    link_.gAgent = shared_from_this();

    state_.sCurrentBlock.clear();
    state_.bInSkipSequence = false;
    state_.bBlockSkipped = true;
    state_.nBlockIds = 0;
    state_.asBlockIds.clear();
    ReadPartialRunSettings();
    return true;
  } catch (const std::exception&) {
    if (link_.gAgent.get() == this) link_.gAgent.reset();
    link_.gContext.reset();
    link_.gData.reset();
    return false;
  }
}

void Agent::ReadPartialRunSettings() {
  const std::string file = link_.gContext->ProgramInformationFile();
  const std::string partial = common::Upper(link_.ReadIniValue(file, "Skip", "PartialRun"));
  if (partial == "TRUE" || partial == "1") {
    state_.bPartialRun = ReadSkipFile(link_.ReadIniValue(file, "Skip", "SkipFile"));
  } else {
    state_.bPartialRun = false;
    state_.bExecuteList = false;
  }
}

void Agent::Terminate() {
  const auto keep_alive = weak_from_this().lock();
  link_.gAgent.reset();
  if (state_.bPostPending) {
    state_.bTerminatePending = true;  // the waiting Send ends the program
  } else {
    link_.ShutDown();
  }
}

void Agent::CommandComplete(std::int32_t /*nID*/) { state_.bPostPending = false; }

void Agent::Send() {
  if (state_.nCommands <= 0) return;
  const auto keep_alive = weak_from_this().lock();
  try {
    const std::vector<std::string> batch(state_.asCommands.begin(),
                                         state_.asCommands.begin() + state_.nCommands);
    // Pending before the post, so a completion inside CommandPost is not lost.
    state_.bPostPending = true;
    if (!link_.gContext) {
      throw common::AppError(common::kErrObjectNotSet, "Agent.Send",
                             "Object variable or With block variable not set");
    }
    link_.gContext->CommandPost(batch, true, state_.bErrorHalt);
  } catch (const std::exception& error) {
    FailPost(error.what());
  }
  if (!WaitForCompletion()) FailPost("The host has gone away while a batch was pending.");
  // A Terminate that arrived together with the completion still ends the
  // program: after it there is no agent left to post through.
  if (state_.bTerminatePending) link_.ShutDown();
  state_.nCommands = 0;
  state_.asCommands.clear();
}

void Agent::FailPost(const std::string& description) {
  platform::MessageBoxRequest box;
  box.text = description;
  box.buttons = platform::MessageButtons::kOkCancel;
  box.icon = platform::MessageIcon::kExclamation;
  link_.platform().MessageBox(box);
  link_.exit_status = kExitFailure;
  link_.ShutDown();
}

bool Agent::WaitForCompletion() {
  platform::Platform& platform = link_.platform();
  platform::Tick next_check = platform.TickCount() + kHostCheckMs;
  while (state_.bPostPending) {
    // Checked before each wait too: a Terminate that came inside CommandPost
    // may have no completion following it to wake the wait.
    if (state_.bTerminatePending) link_.ShutDown();
    const auto context = link_.gContext;
    if (!context || !context->out_of_process()) {
      platform.WaitForMessages(std::nullopt);
      continue;
    }
    // A host that died leaves no completion to wait for: that is a failed
    // post.
    platform.WaitForMessages(next_check);
    if (state_.bPostPending && platform.TickCount() >= next_check) {
      if (!context->Alive()) return false;
      next_check = platform.TickCount() + kHostCheckMs;
    }
  }
  return true;
}

}  // namespace host
