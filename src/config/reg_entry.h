// RegEntry: Quillon's registry key class. Key names are relative to
// DefaultRoot ("SOFTWARE\Corvane" under HKEY_LOCAL_MACHINE); an object holds
// at most one open key and closes it when another is opened or it dies.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/error_text_source.h"
#include "platform/registry.h"

namespace config {

// Error numbers and text IDs of the class.
inline constexpr std::int32_t kErrKeyNotCreated = 5000;
inline constexpr std::int32_t kErrKeyNotOpened = 5001;
inline constexpr std::int32_t kErrValueNotWritten = 5002;
inline constexpr std::int32_t kTextKeyNotOpened = 110001;
inline constexpr std::int32_t kTextKeyNotCreated = 110002;
inline constexpr std::int32_t kTextValueNotWritten = 110003;

inline constexpr const char* kDefaultRoot = "SOFTWARE\\Corvane";

// The table QueryValues fills: one row per value, columns 0 (name),
// 1 (data) and 2 (always empty).
using ValueTable = std::vector<std::array<std::string, 3>>;

class RegEntry {
 public:
  explicit RegEntry(platform::Registry& registry, ErrorTextSource* texts = nullptr);
  ~RegEntry();
  RegEntry(const RegEntry&) = delete;
  RegEntry& operator=(const RegEntry&) = delete;

  // --- Reading ------------------------------------------------------------
  // Closes the current key and opens DefaultRoot\key (blanks and trailing
  // backslashes removed). Throws AppError 5001 when it does not open.
  void OpenKey(const std::string& key);
  // The named value of the current key as text; "" for anything missing.
  std::string GetString(const std::string& name);
  // True when DefaultRoot\key (taken unchanged) opens. Never throws.
  bool TestKey(const std::string& key);
  std::string DefaultRoot() const { return default_root_; }
  void SetDefaultRoot(std::string root) { default_root_ = std::move(root); }

  // --- Editing ------------------------------------------------------------
  // Opens or creates DefaultRoot\key as the current key (AppError 5000).
  void CreateKey(const std::string& key);
  // Writes a text value; an empty text deletes the value (AppError 5002).
  void SetString(const std::string& name, const std::string& text);
  void SetBoolean(const std::string& name, bool value);
  bool GetBoolean(const std::string& name);
  void DeleteValue(const std::string& name);
  // Deletes a subkey of the current key with all its subkeys.
  void DeleteKey(const std::string& subkey);
  // Appends the current key's subkey names; returns the collection's size.
  std::int16_t Query(std::vector<std::string>& collection);
  // Lists the current key's values; returns their number.
  std::int16_t QueryValues(ValueTable& table);
  // Copies the current key's tree into DefaultRoot\destination.
  void Copy(const std::string& destination);
  // The value named language code + name (for 1031: "DEU" + name), else
  // the plain value.
  std::string GetStringInternational(const std::string& name, std::int32_t locale_id);
  // The class identifier registered under HKEY_CLASSES_ROOT for a ProgID.
  std::string GetClassID(const std::string& prog_id);
  // Removes a ProgID, its class key and its type library key.
  void RemoveProgID(const std::string& prog_id);

  // The open key's handle, 0 when none is open.
  platform::RegKey CurrentKey() const { return current_key_; }

 private:
  void CloseKey();
  platform::RegKey OpenInternal(platform::RegKey root, const std::string& path);
  platform::RegKey CreateInternal(platform::RegKey parent, const std::string& path);
  // Returns whether the key itself was deleted.
  bool DeleteInternal(platform::RegKey parent, const std::string& key);
  void CopyInternal(platform::RegKey destination, platform::RegKey source);
  // Value number `index` of `key`, read into 255-byte buffers; false when
  // the enumeration fails (no such value, or one too long).
  bool ReadValueAt(platform::RegKey key, std::uint32_t index, std::string& name, std::string& data);
  // The default value of `subkey` as text; nothing when it cannot be read.
  std::optional<std::string> ReadDefaultValue(platform::RegKey key, const std::string& subkey);
  std::string Describe(std::int32_t text_id, const std::string& argument) const;

  platform::Registry& registry_;
  ErrorTextSource* texts_;
  platform::RegKey current_key_ = 0;
  std::string current_path_;  // DefaultRoot-based path of the open key
  std::string default_root_ = kDefaultRoot;
};

}  // namespace config
