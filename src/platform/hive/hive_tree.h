// The registry hive held in memory: keys with their values and subkeys under
// the two roots Quillon uses. Names keep their case and match without it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hive/hive_encoding.h"

namespace platform::hive {

struct Value {
  std::string name;  // "" is the key's default value
  std::uint32_t type = 0;
  std::string data;  // raw bytes; text values include their NUL
};

struct Key {
  std::string name;
  std::vector<Value> values;  // in the order they were first set
  std::vector<Key> subkeys;   // in the order they were created

  Key* FindSubkey(std::string_view subkey_name);
  const Key* FindSubkey(std::string_view subkey_name) const;
  Value* FindValue(std::string_view value_name);
  // Returns the subkey, adding it when it does not exist.
  Key& AddSubkey(std::string_view subkey_name);
  // Replaces the value or appends it.
  void PutValue(std::string_view value_name, std::uint32_t type, std::string data);
  bool RemoveValue(std::string_view value_name);
  bool RemoveSubkey(std::string_view subkey_name);
};

struct Tree {
  Key classes_root{"HKEY_CLASSES_ROOT", {}, {}};
  Key local_machine{"HKEY_LOCAL_MACHINE", {}, {}};
  Encoding encoding = Encoding::kUtf8;  // the file's, kept when it is written again
};

// Registry names compare without regard to the case of ASCII letters.
bool SameName(std::string_view a, std::string_view b);

// Splits a key path at its backslashes; trailing backslashes are ignored,
// as the Windows registry does. An empty path gives no names.
std::vector<std::string> SplitPath(std::string_view path);

// Longest key name and value name the hive accepts, in bytes, and the
// deepest key below a root (the limits of the Windows registry).
inline constexpr std::size_t kMaxKeyName = 255;
inline constexpr std::size_t kMaxValueName = 16383;
inline constexpr std::size_t kMaxDepth = 512;

// Whether `name` can be stored as a key name (not empty, no backslash, no
// line break or NUL, not too long) or as a value name.
bool ValidKeyName(std::string_view name);
bool ValidValueName(std::string_view name);

}  // namespace platform::hive
