// Test helpers of the configuration store: an in-memory hive wrapped so a
// test can count open handles and make chosen calls fail, a recording
// error text source, and seeding of keys and values.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "config/error_text_source.h"
#include "platform/hive/hive_registry.h"

namespace config::testing {

// Every Registry call is forwarded to the in-memory hive. Successful opens and creates are
// recorded in `open`, and closes remove them, so a test can check for leaked handles. The refuse_*
// fields make chosen calls return kRegAccessDenied before they reach the hive. The seeding helpers
// call the hive directly, so their handles never show up in `open`.
class TestRegistry : public platform::Registry {
 public:
  platform::HiveRegistry hive{""};
  // A set, so a handle is recorded once however often it is returned.
  std::set<platform::RegKey> open;  // handles handed out and not closed
  // Empty means nothing is refused. The comparison is against the subkey argument exactly as the
  // caller passed it, not a full path.
  std::string refuse_create;        // CreateKey of this name fails
  std::string refuse_delete;        // DeleteKey of this name fails
  // When true, every SetValue fails without touching the hive.
  bool refuse_set_value = false;

  platform::RegStatus OpenKey(platform::RegKey parent, const std::string& subkey,
                              std::uint32_t access, platform::RegKey* result) override {
    // Track records the handle only when the hive reports success, so a failed open leaves `open`
    // unchanged.
    return Track(hive.OpenKey(parent, subkey, access, result), result);
  }
  platform::RegStatus CreateKey(platform::RegKey parent, const std::string& subkey,
                                std::uint32_t access, platform::RegKey* result) override {
    // The refusal returns before the hive is called, so no key is created and no handle is
    // tracked.
    if (!refuse_create.empty() && subkey == refuse_create) return platform::kRegAccessDenied;
    return Track(hive.CreateKey(parent, subkey, access, result), result);
  }
  platform::RegStatus CloseKey(platform::RegKey key) override {
    // Erasing a handle that was never tracked does nothing. The hive's own status is what the
    // caller sees.
    open.erase(key);
    return hive.CloseKey(key);
  }
  platform::RegStatus QueryValue(platform::RegKey key, const std::string& name, std::uint32_t* type,
                                 char* data, std::uint32_t* size) override {
    return hive.QueryValue(key, name, type, data, size);
  }
  platform::RegStatus QueryDefaultValue(platform::RegKey key, const std::string& subkey, char* data,
                                        std::uint32_t* size) override {
    return hive.QueryDefaultValue(key, subkey, data, size);
  }
  platform::RegStatus SetValue(platform::RegKey key, const std::string& name, std::uint32_t type,
                               const char* data, std::uint32_t size) override {
    // The check comes first, so a refused write leaves the stored value as it was.
    if (refuse_set_value) return platform::kRegAccessDenied;
    return hive.SetValue(key, name, type, data, size);
  }
  platform::RegStatus DeleteValue(platform::RegKey key, const std::string& name) override {
    return hive.DeleteValue(key, name);
  }
  platform::RegStatus DeleteKey(platform::RegKey key, const std::string& subkey) override {
    // Only a delete of exactly this subkey name is refused; other deletes reach the hive.
    if (!refuse_delete.empty() && subkey == refuse_delete) return platform::kRegAccessDenied;
    return hive.DeleteKey(key, subkey);
  }
  platform::RegStatus EnumKey(platform::RegKey key, std::uint32_t index, char* name,
                              std::uint32_t* name_size) override {
    return hive.EnumKey(key, index, name, name_size);
  }
  platform::RegStatus EnumValue(platform::RegKey key, std::uint32_t index, char* name,
                                std::uint32_t* name_size, std::uint32_t* type, char* data,
                                std::uint32_t* data_size) override {
    return hive.EnumValue(key, index, name, name_size, type, data, data_size);
  }

  // Writes a value below a root, creating the key; `data` is stored as is.
  void Put(platform::RegKey root, const std::string& key, const std::string& name,
           std::uint32_t type, const std::string& data) {
    // Statuses are ignored here. Seeding is meant to set up state, and it bypasses tracking, so
    // handles opened here never count as open.
    platform::RegKey handle = 0;
    hive.CreateKey(root, key, platform::kKeyReadWrite, &handle);
    hive.SetValue(handle, name, type, data.data(), static_cast<std::uint32_t>(data.size()));
    hive.CloseKey(handle);
  }
  // A text value with its NUL, under HKEY_LOCAL_MACHINE.
  void PutText(const std::string& key, const std::string& name, const std::string& text) {
    // Exactly one NUL is appended, matching how a text value with its terminator is stored.
    Put(platform::kHkeyLocalMachine, key, name, platform::kRegSz, text + '\0');
  }
  void PutKey(platform::RegKey root, const std::string& key) {
    platform::RegKey handle = 0;
    hive.CreateKey(root, key, platform::kKeyReadWrite, &handle);
    hive.CloseKey(handle);
  }
  // The probe handle is closed at once, so the check leaves no open handle behind.
  bool HasKey(platform::RegKey root, const std::string& key) {
    platform::RegKey handle = 0;
    if (hive.OpenKey(root, key, platform::kKeyReadWrite, &handle) != platform::kRegSuccess) {
      return false;
    }
    hive.CloseKey(handle);
    return true;
  }
  // The raw data and type of a value, or nothing.
  bool Read(platform::RegKey root, const std::string& key, const std::string& name,
            std::uint32_t& type, std::string& data) {
    platform::RegKey handle = 0;
    if (hive.OpenKey(root, key, platform::kKeyReadWrite, &handle) != platform::kRegSuccess) {
      return false;
    }
    // `size` goes in as the buffer capacity, and on success it comes back as the length used. This
    // keeps embedded and trailing NULs in `data`.
    char buffer[1024];
    std::uint32_t size = sizeof buffer;
    bool found = hive.QueryValue(handle, name, &type, buffer, &size) == platform::kRegSuccess;
    // `data` is assigned only when the value was found; otherwise the caller's string is left as
    // it was.
    if (found) data.assign(buffer, size);
    hive.CloseKey(handle);
    return found;
  }

 private:
  // `*result` is read only on success, since a failed call gives no handle to record.
  platform::RegStatus Track(platform::RegStatus status, platform::RegKey* result) {
    if (status == platform::kRegSuccess) open.insert(*result);
    return status;
  }
};

// Describes every text as "<id>:<argument>".
class EchoTexts : public ErrorTextSource {
 public:
  // No lookup is done. For example, id 110001 with argument SOFTWARE\Corvane\Missing gives
  // "110001:SOFTWARE\Corvane\Missing", so a test can assert both the id and the argument.
  std::string FormatText(std::int32_t id, const std::string& argument) override {
    return std::to_string(id) + ":" + argument;
  }
};

}  // namespace config::testing
