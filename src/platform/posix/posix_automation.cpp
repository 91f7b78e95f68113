// POSIX has no system automation: only the in-process objects exist there.
#include "platform/automation.h"

namespace platform {

bool SystemHasAutomation() { return false; }

std::unique_ptr<Automation> MakeSystemAutomation(Platform&) { return nullptr; }

namespace {
constexpr char kNone[] = "automation servers are registered on Windows only";
}

bool RegisterServerClass(const ClassRegistration&, std::string& error) {
  error = kNone;
  return false;
}

bool UnregisterServerClass(const ClassRegistration&, std::string& error) {
  error = kNone;
  return false;
}

}  // namespace platform
