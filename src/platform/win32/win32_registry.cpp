/*
 * Wraps the Windows registry behind small integer RegKey handles. Each opened or created HKEY is
 * stored in open_ under the next number, Resolve maps a handle back to it, and the two predefined
 * roots resolve without an entry. Each call with an unknown handle returns kRegInvalidHandle
 * without calling Windows, and keys still open are closed in the destructor.
 */
#include "platform/win32/win32_registry.h"

#include "platform/system_platform.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

// Converts the stored void* back to HKEY for the API calls.
HKEY Key(void* key) { return static_cast<HKEY>(key); }

}  // namespace

Win32Registry::~Win32Registry() {
  for (const auto& [handle, key] : open_) RegCloseKey(Key(key));
}

void* Win32Registry::Resolve(RegKey key) const {
  // The roots map to Windows constants and are never stored in open_, so CloseKey on them returns
  // kRegInvalidHandle and they are never closed.
  if (key == kHkeyClassesRoot) return HKEY_CLASSES_ROOT;
  if (key == kHkeyLocalMachine) return HKEY_LOCAL_MACHINE;
  const auto found = open_.find(key);
  return found == open_.end() ? nullptr : found->second;
}

RegKey Win32Registry::Remember(void* key) {
  // Handles only count up, so a number is not reused after CloseKey.
  const RegKey handle = next_handle_++;
  open_[handle] = key;
  return handle;
}

RegStatus Win32Registry::OpenKey(RegKey parent, const std::string& subkey, std::uint32_t access,
                                 RegKey* result) {
  *result = 0;
  // With *result already zero, an unknown parent or a failed open leaves the caller no handle;
  // only ERROR_SUCCESS records one.
  void* base = Resolve(parent);
  if (base == nullptr) return kRegInvalidHandle;
  HKEY opened = nullptr;
  const LONG status = RegOpenKeyExA(Key(base), subkey.c_str(), 0, access, &opened);
  if (status == ERROR_SUCCESS) *result = Remember(opened);
  // The status is the raw Windows error code, passed through.
  return status;
}

RegStatus Win32Registry::CreateKey(RegKey parent, const std::string& subkey, std::uint32_t access,
                                   RegKey* result) {
  *result = 0;
  void* base = Resolve(parent);
  if (base == nullptr) return kRegInvalidHandle;
  HKEY created = nullptr;
  // An existing key is opened rather than created, and the disposition is not asked for;
  // REG_OPTION_NON_VOLATILE keeps a new key across restarts.
  const LONG status = RegCreateKeyExA(Key(base), subkey.c_str(), 0, nullptr,
                                      REG_OPTION_NON_VOLATILE, access, nullptr, &created, nullptr);
  if (status == ERROR_SUCCESS) *result = Remember(created);
  return status;
}

RegStatus Win32Registry::CloseKey(RegKey key) {
  const auto found = open_.find(key);
  if (found == open_.end()) return kRegInvalidHandle;
  // The entry is erased even when RegCloseKey fails, so the handle is gone either way.
  const LONG status = RegCloseKey(Key(found->second));
  open_.erase(found);
  return status;
}

RegStatus Win32Registry::QueryValue(RegKey key, const std::string& name, std::uint32_t* type,
                                    char* data, std::uint32_t* size) {
  void* base = Resolve(key);
  if (base == nullptr) return kRegInvalidHandle;
  DWORD value_type = 0;
  // size is both input and output: the bytes available in data on entry, the bytes of the value on
  // return. Null data with a size asks only for the size needed.
  DWORD value_size = size != nullptr ? *size : 0;
  const LONG status =
      RegQueryValueExA(Key(base), name.c_str(), nullptr, &value_type, reinterpret_cast<BYTE*>(data),
                       size != nullptr ? &value_size : nullptr);
  if (type != nullptr) *type = value_type;
  if (size != nullptr) *size = value_size;
  return status;
}

RegStatus Win32Registry::QueryDefaultValue(RegKey key, const std::string& subkey, char* data,
                                           std::uint32_t* size) {
  void* base = Resolve(key);
  if (base == nullptr) return kRegInvalidHandle;
  // RegQueryValueA takes a LONG size, so the value is converted each way; an empty subkey reads
  // the key's own default value.
  LONG value_size = size != nullptr ? static_cast<LONG>(*size) : 0;
  const LONG status = RegQueryValueA(Key(base), subkey.empty() ? nullptr : subkey.c_str(), data,
                                     size != nullptr ? &value_size : nullptr);
  if (size != nullptr) *size = static_cast<std::uint32_t>(value_size);
  return status;
}

RegStatus Win32Registry::SetValue(RegKey key, const std::string& name, std::uint32_t type,
                                  const char* data, std::uint32_t size) {
  void* base = Resolve(key);
  if (base == nullptr) return kRegInvalidHandle;
  // Exactly size bytes are written from data; no terminator is added.
  return RegSetValueExA(Key(base), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data),
                        size);
}

RegStatus Win32Registry::DeleteValue(RegKey key, const std::string& name) {
  void* base = Resolve(key);
  if (base == nullptr) return kRegInvalidHandle;
  return RegDeleteValueA(Key(base), name.c_str());
}

RegStatus Win32Registry::DeleteKey(RegKey key, const std::string& subkey) {
  void* base = Resolve(key);
  if (base == nullptr) return kRegInvalidHandle;
  // RegDeleteKeyA fails on a key that still has subkeys.
  return RegDeleteKeyA(Key(base), subkey.c_str());
}

RegStatus Win32Registry::EnumKey(RegKey key, std::uint32_t index, char* name,
                                 std::uint32_t* name_size) {
  void* base = Resolve(key);
  if (base == nullptr) return kRegInvalidHandle;
  // name_size must not be null here. On entry it is the buffer size in characters; on return it is
  // the name's length without the NUL.
  DWORD size = *name_size;
  const LONG status =
      RegEnumKeyExA(Key(base), index, name, &size, nullptr, nullptr, nullptr, nullptr);
  *name_size = size;
  return status;
}

RegStatus Win32Registry::EnumValue(RegKey key, std::uint32_t index, char* name,
                                   std::uint32_t* name_size, std::uint32_t* type, char* data,
                                   std::uint32_t* data_size) {
  void* base = Resolve(key);
  if (base == nullptr) return kRegInvalidHandle;
  // The same size rules apply as in EnumKey; index counts from 0, and ERROR_NO_MORE_ITEMS ends the
  // enumeration.
  DWORD size = *name_size;
  DWORD value_type = 0;
  DWORD value_size = data_size != nullptr ? *data_size : 0;
  const LONG status =
      RegEnumValueA(Key(base), index, name, &size, nullptr, &value_type,
                    reinterpret_cast<BYTE*>(data), data_size != nullptr ? &value_size : nullptr);
  *name_size = size;
  if (type != nullptr) *type = value_type;
  if (data_size != nullptr) *data_size = value_size;
  return status;
}

std::unique_ptr<Registry> OpenDefaultRegistry() { return std::make_unique<Win32Registry>(); }

}  // namespace platform
