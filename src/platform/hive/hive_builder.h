// KeyBuilder: a key of a hive being read. Keys and values are found by name
// in constant time and removed without moving the others, so that reading a
// hive of many keys or values takes time in proportion to its size. Build()
// gives the finished Key, with keys and values in the order they were first
// set.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/hive/hive_tree.h"

namespace platform::hive {

// Hashing and comparing names as SameName does, without copying them.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const;
};
struct NameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return SameName(a, b); }
};

class KeyBuilder {
 public:
  explicit KeyBuilder(std::string name) : name_(std::move(name)) {}
  KeyBuilder(const KeyBuilder&) = delete;
  KeyBuilder& operator=(const KeyBuilder&) = delete;

  // nullptr when there is no such subkey.
  KeyBuilder* FindSubkey(std::string_view subkey_name);
  // Returns the subkey, adding it when it does not exist. The reference
  // stays valid until the subkey is removed.
  KeyBuilder& AddSubkey(std::string_view subkey_name);
  void RemoveSubkey(std::string_view subkey_name);
  // Replaces the value (keeping its place) or appends it.
  void PutValue(std::string_view value_name, std::uint32_t type, std::string data);
  void RemoveValue(std::string_view value_name);

  // The key with everything set and not removed; leaves the builder empty.
  Key Build();

 private:
  std::string name_;
  std::vector<std::optional<Value>> values_;          // removed ones are empty
  std::vector<std::unique_ptr<KeyBuilder>> subkeys_;  // removed ones are null
  using Index = std::unordered_map<std::string, std::size_t, NameHash, NameEqual>;
  Index value_at_;   // name -> position in values_
  Index subkey_at_;  // name -> position in subkeys_
};

}  // namespace platform::hive
