// The host's objects over automation, and the Agent as an automation object.
#include "host/automation_host.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "common/app_error.h"

namespace host {

using platform::AutoArg;
using platform::AutoNull;
using platform::AutoObject;
using platform::AutoType;
using platform::AutoValue;
using platform::InvokeKind;
using platform::MemberInfo;
using platform::MemberKind;

namespace {

// Builds the AppError 13 description as "Type mismatch: " plus the detail. Being [[noreturn]], it
// can end a conversion function in place of a return.
[[noreturn]] void Mismatch(const std::string& what) {
  throw common::AppError(13, "Automation", "Type mismatch: " + what);
}

// Runs `call` and rethrows an AutomationError as an AppError with the same number, source and
// description, so Quillon code catches one error type. Other exceptions pass through. The return
// type is the call's own, including void for Put.
template <typename Call>
auto Raising(Call call) {
  try {
    return call();
  } catch (const platform::AutomationError& e) {
    throw common::AppError(e.number(), e.source(), e.description());
  }
}

// Another program's object whose failures are Quillon's AppError.
class AppErrorObject final : public AutoObject {
 public:
  // Wraps another program's object so that each Call, Get and Put goes through Raising; Reachable
  // is forwarded without translation.
  explicit AppErrorObject(std::shared_ptr<AutoObject> object) : object_(std::move(object)) {}
  AutoValue Call(const std::string& name, std::vector<AutoArg>& args) override {
    return Raising([&] { return object_->Call(name, args); });
  }
  AutoValue Get(const std::string& name, const std::vector<AutoValue>& index) override {
    return Raising([&] { return object_->Get(name, index); });
  }
  void Put(const std::string& name, const std::vector<AutoValue>& index,
           const AutoValue& value) override {
    Raising([&] { object_->Put(name, index, value); });
  }
  bool Reachable() override { return object_->Reachable(); }

 private:
  std::shared_ptr<AutoObject> object_;
};

// A failure inside CreateObject arrives as AppError through Raising. A null object returned
// without an error becomes kErrCannotCreateObject naming the prog id. The object is wrapped, so
// every later call on it also raises AppError.
std::shared_ptr<AutoObject> Created(platform::Automation& automation, const char* prog_id) {
  auto object = Raising([&] { return automation.CreateObject(prog_id); });
  if (!object) {
    throw common::AppError(common::kErrCannotCreateObject, "CreateObject",
                           std::string("ActiveX component can't create object: ") + prog_id);
  }
  return WithAppErrors(std::move(object));
}

class AutoHostServer final : public HostServer {
 public:
  explicit AutoHostServer(std::shared_ptr<AutoObject> object) : object_(std::move(object)) {}
  bool StartAgent(const std::string& machine_key, const std::string& agent_prog_id,
                  std::string& error_text) override {
    // The third argument is read back from args[2] after the call; that is how the host returns
    // its error text.
    std::vector<AutoArg> args{{machine_key}, {agent_prog_id}, {error_text, true}};
    const bool started = AsBool(object_->Call("StartAgent", args));
    error_text = AsText(args[2].value);
    return started;
  }

 private:
  std::shared_ptr<AutoObject> object_;
};

class AutoHostContext final : public HostContext {
 public:
  explicit AutoHostContext(std::shared_ptr<AutoObject> object) : object_(std::move(object)) {}
  // The host's value goes through AsInt32, so a double is rounded and an out-of-range number
  // raises Overflow.
  std::int32_t language() override { return AsInt32(object_->Get("language")); }
  Variant CommonDataProcess() override { return AsVariant(object_->Get("CommonDataProcess")); }
  Variant CommonDataHandle() override { return AsVariant(object_->Get("CommonDataHandle")); }
  std::string ProgramInformationFile() override {
    return AsText(object_->Get("ProgramInformationFile"));
  }
  // A Null from the host becomes nullopt, which Agent::AddHomeCommand treats as no home command.
  // An empty value becomes "" through AsText.
  std::optional<std::string> MachineProperty(const std::string& name) override {
    std::vector<AutoArg> args{{name}};
    const AutoValue value = object_->Call("MachineProperty", args);
    if (std::holds_alternative<AutoNull>(value)) return std::nullopt;
    return AsText(value);
  }
  std::int32_t CommandPost(const std::vector<std::string>& lines, bool always_true,
                           bool& error_halt) override {
    // error_halt goes in the third, read-back argument and is updated from it after the call. A
    // returned id holding nothing is reported as 0.
    std::vector<AutoArg> args{{lines}, {always_true}, {error_halt, true}};
    const AutoValue id = object_->Call("CommandPost", args);
    error_halt = AsBool(args[2].value);
    return std::holds_alternative<std::monostate>(id) ? 0 : AsInt32(id);
  }
  void AgentComplete(bool always_false) override {
    std::vector<AutoArg> args{{always_false}};
    object_->Call("AgentComplete", args);
  }
  // Being out of process makes Agent::WaitForCompletion wake every kHostCheckMs and ask Alive, so
  // a host that died ends the wait.
  bool out_of_process() const override { return true; }
  bool Alive() override { return object_->Reachable(); }

 private:
  std::shared_ptr<AutoObject> object_;
};

class AutoDataObject final : public DataObject {
 public:
  explicit AutoDataObject(std::shared_ptr<AutoObject> object) : object_(std::move(object)) {}
  bool Initialize(const Variant& process, const Variant& handle) override {
    std::vector<AutoArg> args{{FromVariant(process)}, {FromVariant(handle)}};
    return AsBool(object_->Call("Initialize", args));
  }
  std::string S0d() override { return AsText(object_->Get("S0d")); }
  double S7() override { return AsDouble(object_->Get("S7")); }
  // Row and column go to the property "s" as two 32-bit index values, in the same form for reading
  // and writing.
  double s(int row, int column) override {
    return AsDouble(object_->Get("s", {std::int32_t{row}, std::int32_t{column}}));
  }
  void set_s(int row, int column, double value) override {
    object_->Put("s", {std::int32_t{row}, std::int32_t{column}}, value);
  }

 private:
  std::shared_ptr<AutoObject> object_;
};

// The Agent's members in the order of its automation interface; the
// dispatch id of each is its position from 1.
enum AgentMember : std::size_t {
  // The enumerators count from 0 and index both AgentMembers and the switch in InvokeMember, so
  // all three must keep the same order. kAdd is 0 and its dispatch id is 1.
  kAdd,
  kSearchForBlockId,
  kDisplayFcsError,
  kName,
  kInitialize,
  kReadSkipFile,
  kTerminate,
  kCommandComplete,
  kSend,
  kPostDisable,
  kPostEnable,
};

const std::vector<MemberInfo>& AgentMembers() {
  // Built once on first use, so the returned reference stays valid. The argument types listed here
  // are the ones InvokeMember takes with std::get; DisplayFcsError's second argument must arrive
  // as a 16-bit integer.
  static const std::vector<MemberInfo> members = {
      {"Add", MemberKind::kMethod, {AutoType::kString}},
      {"SearchForBlockId", MemberKind::kMethod, {AutoType::kString}},
      {"DisplayFcsError", MemberKind::kMethod, {AutoType::kString, AutoType::kInt16}},
      {"Name", MemberKind::kPropertyGet, {}},
      {"Initialize", MemberKind::kMethod, {AutoType::kObject, AutoType::kString}},
      {"ReadSkipFile", MemberKind::kMethod, {AutoType::kString}},
      {"Terminate", MemberKind::kMethod, {}},
      {"CommandComplete", MemberKind::kMethod, {AutoType::kInt32}},
      {"Send", MemberKind::kMethod, {}},
      {"PostDisable", MemberKind::kMethod, {}},
      {"PostEnable", MemberKind::kMethod, {}},
  };
  return members;
}

class AgentServed final : public platform::Served {
 public:
  explicit AgentServed(std::shared_ptr<Agent> agent) : agent_(std::move(agent)) {}
  const std::vector<MemberInfo>& Members() const override { return AgentMembers(); }

  // The inverse of Raising: an AppError from the agent goes back to the calling program as an
  // AutomationError with the same number, source and description.
  AutoValue Invoke(std::size_t member, InvokeKind kind, std::vector<AutoValue>& args) override {
    try {
      return InvokeMember(member, kind, args);
    } catch (const common::AppError& e) {
      throw platform::AutomationError(e.number(), e.source(), e.description());
    }
  }

 private:
  // The invoke kind is ignored, so Name answers a method call as well as a property read. An
  // argument not of the listed type makes std::get throw std::bad_variant_access, which Invoke
  // does not translate.
  AutoValue InvokeMember(std::size_t member, InvokeKind, std::vector<AutoValue>& args) {
    Agent& a = *agent_;
    switch (member) {
      case kAdd:
        a.Add(std::get<std::string>(args[0]));
        return {};
      case kSearchForBlockId:
        return a.SearchForBlockId(std::get<std::string>(args[0]));
      case kDisplayFcsError:
        a.DisplayFcsError(std::get<std::string>(args[0]), std::get<std::int16_t>(args[1]));
        return {};
      case kName:
        return a.Name();
      case kInitialize:
        // The host's object reaches the agent through ContextOf. A null object gives a null
        // context, which Agent::Initialize rejects by returning false.
        return a.Initialize(ContextOf(std::get<std::shared_ptr<AutoObject>>(args[0])),
                            std::get<std::string>(args[1]));
      case kReadSkipFile:
        return a.ReadSkipFile(std::get<std::string>(args[0]));
      case kTerminate:
        a.Terminate();
        return {};
      case kCommandComplete:
        a.CommandComplete(std::get<std::int32_t>(args[0]));
        return {};
      case kSend:
        a.Send();
        return {};
      case kPostDisable:
        a.PostDisable();
        return {};
      case kPostEnable:
        a.PostEnable();
        return {};
      // Any member number past kPostEnable lands here.
      default:
        throw common::AppError(438, "Agent", "Object doesn't support this property or method");
    }
  }

  std::shared_ptr<Agent> agent_;
};

}  // namespace

void RegisterSystemHost(ObjectRegistry& objects, platform::Automation& automation) {
  // The factories capture `automation` by reference, so it must outlive every object the registry
  // creates later. Each object is made through Created and therefore raises AppError.
  objects.RegisterHostServer(kHostServerProgId, [&automation] {
    return std::make_shared<AutoHostServer>(Created(automation, kHostServerProgId));
  });
  objects.RegisterDataObject(kDataObjectProgId, [&automation] {
    return std::make_shared<AutoDataObject>(Created(automation, kDataObjectProgId));
  });
}

void ServeAgent(ObjectRegistry& objects, platform::Automation& automation) {
  // Each object another program creates is a new agent from the registry, served through
  // AgentAutomation. `objects` is captured by reference and must outlive the offer.
  automation.OfferClass({kAgentProgId, kAgentClsid, [&objects] {
                           return AgentAutomation(objects.CreateAgent(kAgentProgId));
                         }});
}

std::shared_ptr<HostContext> ContextOf(std::shared_ptr<AutoObject> object) {
  // A null object gives a null context rather than a wrapper around nothing.
  if (!object) return nullptr;
  return std::make_shared<AutoHostContext>(WithAppErrors(std::move(object)));
}

std::shared_ptr<AutoObject> WithAppErrors(std::shared_ptr<AutoObject> object) {
  if (!object) return object;
  return std::make_shared<AppErrorObject>(std::move(object));
}

std::shared_ptr<platform::Served> AgentAutomation(std::shared_ptr<Agent> agent) {
  return std::make_shared<AgentServed>(std::move(agent));
}

// Booleans become "True" or "False", and doubles keep 15 significant digits: 0.1 gives "0.1" and
// 1e20 gives "1e+20". An empty value gives "", Null raises AppError 94, and an object or array is
// a type mismatch.
std::string AsText(const AutoValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (std::holds_alternative<std::monostate>(value)) return "";
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  if (const auto* i = std::get_if<std::int16_t>(&value)) return std::to_string(*i);
  if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
  if (const double* d = std::get_if<double>(&value)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", *d);
    return text;
  }
  if (std::holds_alternative<AutoNull>(value)) {
    throw common::AppError(94, "Automation", "Invalid use of Null");
  }
  Mismatch("an object or an array where a text was expected");
}

double AsDouble(const AutoValue& value) {
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  if (const auto* i = std::get_if<std::int16_t>(&value)) return *i;
  // True is -1, as a late-bound caller counts it, and an empty value is 0. strtod skips leading
  // blanks and the loop skips trailing ones, so " 2.5 " gives 2.5, while "" or "2.5x" is a type
  // mismatch.
  if (const bool* b = std::get_if<bool>(&value)) return *b ? -1 : 0;
  if (std::holds_alternative<std::monostate>(value)) return 0;
  if (const auto* s = std::get_if<std::string>(&value)) {
    char* end = nullptr;
    const double d = std::strtod(s->c_str(), &end);
    while (end != nullptr && *end == ' ') ++end;
    if (!s->empty() && end != nullptr && *end == '\0') return d;
    Mismatch("\"" + *s + "\" is no number");
  }
  if (std::holds_alternative<AutoNull>(value)) {
    throw common::AppError(94, "Automation", "Invalid use of Null");
  }
  Mismatch("an object or an array where a number was expected");
}

std::int32_t AsInt32(const AutoValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  // nearbyint in the default rounding mode sends halves to the even number: 2.5 gives 2 and 3.5
  // gives 4. The negated range test also catches NaN, so NaN raises Overflow as 3e9 does.
  const double d = std::nearbyint(AsDouble(value));  // halves to the even number
  if (!(d >= std::numeric_limits<std::int32_t>::min() &&
        d <= std::numeric_limits<std::int32_t>::max())) {
    throw common::AppError(common::kErrOverflow, "Automation", "Overflow");
  }
  return static_cast<std::int32_t>(d);
}

bool AsBool(const AutoValue& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const auto* s = std::get_if<std::string>(&value)) {
    // Only these three spellings of each word are recognised. Other text goes through AsDouble:
    // "1" is true, "0" is false, and "yes" is a type mismatch.
    if (*s == "True" || *s == "TRUE" || *s == "true") return true;
    if (*s == "False" || *s == "FALSE" || *s == "false") return false;
  }
  return AsDouble(value) != 0;
}

Variant AsVariant(const AutoValue& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  // A 16-bit integer widens to 32 bits. An empty value and Null both become monostate, so that
  // difference is not passed on.
  if (const auto* i = std::get_if<std::int16_t>(&value)) return std::int32_t{*i};
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (std::holds_alternative<std::monostate>(value) || std::holds_alternative<AutoNull>(value))
    return std::monostate{};
  Mismatch("the host hands over an object or an array, which Quillon cannot pass on");
}

AutoValue FromVariant(const Variant& value) {
  // Each Variant alternative converts implicitly to the matching AutoValue alternative.
  return std::visit([](const auto& v) -> AutoValue { return v; }, value);
}

}  // namespace host
