// Automation (late binding): objects of other programs created by ProgID and
// called by member name, and objects of ours that other programs create and
// call the same way. On Windows this is COM through IDispatch; elsewhere
// there is no system automation and only in-process objects exist.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/numbered_error.h"

namespace platform {

class AutoObject;

// A failed automation call: the error number, source and description the
// other side gave (or the system's reason).
class AutomationError : public NumberedError {
 public:
  using NumberedError::NumberedError;
};

// Null, as a property answers when it has no value (not the same as Empty).
struct AutoNull {
  bool operator==(const AutoNull&) const = default;
};

// A value passed to or returned from an automation call. An array travels
// as an array of Variant strings with lower bound 0.
using AutoValue = std::variant<std::monostate, AutoNull, bool, std::int16_t, std::int32_t, double,
                               std::string, std::vector<std::string>, std::shared_ptr<AutoObject>>;

// One argument of a call. A by-reference argument receives the value the
// callee leaves in it.
struct AutoArg {
  AutoValue value;
  bool by_ref = false;
};

// An object reached by name: another program's, or one of ours handed back
// to us. Failures raise AutomationError with the callee's description.
class AutoObject {
 public:
  virtual ~AutoObject() = default;
  // Calls a method; by-reference arguments are read back into `args`.
  virtual AutoValue Call(const std::string& name, std::vector<AutoArg>& args) = 0;
  // Reads a property, indexed when `index` is not empty.
  virtual AutoValue Get(const std::string& name, const std::vector<AutoValue>& index = {}) = 0;
  // Writes an indexed property.
  virtual void Put(const std::string& name, const std::vector<AutoValue>& index,
                   const AutoValue& value) = 0;
  // False once the program behind the object has gone away.
  virtual bool Reachable() { return true; }
};

// The type a served member takes an argument as; a caller's value is
// coerced to it as a late-bound caller expects (a count sent as a 32-bit
// integer, a value by reference inside a Variant, an object as a Variant).
enum class AutoType { kVariant, kString, kInt16, kInt32, kDouble, kBool, kObject, kStringArray };

enum class MemberKind {
  kMethod,
  kPropertyGet,     // read-only
  kPropertyGetPut,  // read and write; a write carries the value last
};

struct MemberInfo {
  std::string name;
  MemberKind kind = MemberKind::kMethod;
  std::vector<AutoType> params;  // a caller's by-reference argument gets its value back
};

enum class InvokeKind { kCall, kGet, kPut };

// An object of ours that other programs call by name. Its members' dispatch
// ids are their positions in Members() counted from 1, so they never change;
// names match without regard to letter case. A failing member raises
// AutomationError (any other exception: number 440), which the caller
// receives as an automation exception with its description.
class Served {
 public:
  virtual ~Served() = default;
  virtual const std::vector<MemberInfo>& Members() const = 0;
  // `args` hold the coerced arguments (for kPut the value last); on return
  // they hold what goes back into by-reference arguments.
  virtual AutoValue Invoke(std::size_t member, InvokeKind kind, std::vector<AutoValue>& args) = 0;
};

// A class of ours that other programs create by ProgID.
struct ServedClass {
  std::string prog_id;
  std::string clsid;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
  std::function<std::shared_ptr<Served>()> factory;
};

// The system's automation. Every incoming call is delivered on the
// program's thread while it waits in Platform::WaitForMessages.
class Automation {
 public:
  virtual ~Automation() = default;
  // Creates another program's object by ProgID as CreateObject does;
  // AutomationError 429 when the ProgID is not registered or the server fails.
  virtual std::shared_ptr<AutoObject> CreateObject(const std::string& prog_id) = 0;
  // Makes `served` reachable by other programs as an object argument.
  virtual std::shared_ptr<AutoObject> Expose(std::shared_ptr<Served> served) = 0;
  // Lets other programs create the class in this process, until Revoke.
  virtual void OfferClass(const ServedClass& served_class) = 0;
  virtual void RevokeClasses() = 0;
  // Objects of ours that other programs still hold.
  virtual int ServedObjects() const = 0;
};

// Writes and removes a class's registration (ProgID, CLSID and the local
// server's command line) for all users of the machine.
struct ClassRegistration {
  std::string prog_id;
  std::string clsid;
  std::string description;
  std::string server_command;  // the full command line, program path quoted
};
// False with `error` saying why (no right to write there, for example).
bool RegisterServerClass(const ClassRegistration& registration, std::string& error);
bool UnregisterServerClass(const ClassRegistration& registration, std::string& error);

// True where the system has automation (Windows).
bool SystemHasAutomation();

class Platform;
// The system's automation, on the program's thread, delivering incoming
// calls through `platform`'s message waits; null where the system has none
// (POSIX). A ProgramEnd raised inside an incoming call ends the program
// once that call has returned to its caller.
std::unique_ptr<Automation> MakeSystemAutomation(Platform& platform);

}  // namespace platform
