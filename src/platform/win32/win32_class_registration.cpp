// A local server's class in the registry, for all users of the machine:
// HKEY_LOCAL_MACHINE\Software\Classes\<ProgID>\CLSID and
// ...\Classes\CLSID\<CLSID> with its ProgID and LocalServer32.
#include <vector>

#include "platform/automation.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

constexpr char kClasses[] = "Software\\Classes\\";

// ERROR_ACCESS_DENIED gets a message telling the operator to run as administrator; any other
// status is reported by its number.
std::string Why(LONG status, const std::string& key) {
  if (status == ERROR_ACCESS_DENIED) {
    return "writing HKEY_LOCAL_MACHINE\\" + key +
           " was refused: registering needs an administrator (start the command prompt with "
           "\"Run as administrator\")";
  }
  return "cannot write HKEY_LOCAL_MACHINE\\" + key + " (error " + std::to_string(status) + ")";
}

// Creates the key under HKEY_LOCAL_MACHINE, or opens it when present, and sets its unnamed default
// value. The size counts the terminating NUL, as REG_SZ needs. `error` names the key whose
// creation or write failed.
bool SetDefault(const std::string& key, const std::string& value, std::string& error) {
  HKEY handle = nullptr;
  LONG status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                &handle, nullptr);
  if (status == ERROR_SUCCESS) {
    status =
        RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    RegCloseKey(handle);
  }
  if (status != ERROR_SUCCESS) {
    error = Why(status, key);
    return false;
  }
  return true;
}

}  // namespace

bool RegisterServerClass(const ClassRegistration& r, std::string& error) {
  const std::string prog_id = kClasses + r.prog_id;
  const std::string clsid = std::string(kClasses) + "CLSID\\" + r.clsid;
  // The && chain stops at the first failure and leaves the keys already written in place. With
  // ProgID A.B, the first key written is Software\Classes\A.B.
  return SetDefault(prog_id, r.description, error) &&
         SetDefault(prog_id + "\\CLSID", r.clsid, error) &&
         SetDefault(clsid, r.description, error) &&
         SetDefault(clsid + "\\ProgID", r.prog_id, error) &&
         SetDefault(clsid + "\\LocalServer32", r.server_command, error);
}

bool UnregisterServerClass(const ClassRegistration& r, std::string& error) {
  const std::string prog_id = kClasses + r.prog_id;
  const std::string clsid = std::string(kClasses) + "CLSID\\" + r.clsid;
  // Deepest keys first; a key that is not there is no failure.
  const std::vector<std::string> keys = {clsid + "\\LocalServer32", clsid + "\\ProgID", clsid,
                                         prog_id + "\\CLSID", prog_id};
  for (const auto& key : keys) {
    // RegDeleteKeyA refuses a key that still has subkeys, so the order of the list matters.
    // Because missing keys pass, unregistering a class that was never registered succeeds.
    const LONG status = RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      error = Why(status, key);
      return false;
    }
  }
  return true;
}

}  // namespace platform
