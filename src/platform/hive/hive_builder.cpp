// The hive being read: keys and values by name in hash tables.
#include "platform/hive/hive_builder.h"

namespace platform::hive {

// FNV-1a over the name with ASCII letters upper case.
std::size_t NameHash::operator()(std::string_view name) const {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return static_cast<std::size_t>(hash);
}

KeyBuilder* KeyBuilder::FindSubkey(std::string_view subkey_name) {
  auto it = subkey_at_.find(subkey_name);
  // The index is searched with the view directly, and its positions always name live slots,
  // because removal erases the index entry together with the slot.
  return it == subkey_at_.end() ? nullptr : subkeys_[it->second].get();
}

KeyBuilder& KeyBuilder::AddSubkey(std::string_view subkey_name) {
  if (KeyBuilder* existing = FindSubkey(subkey_name)) return *existing;
  // The new position is the vector size taken before push_back, so the index entry and the
  // appended slot agree.
  subkey_at_.emplace(std::string(subkey_name), subkeys_.size());
  subkeys_.push_back(std::make_unique<KeyBuilder>(std::string(subkey_name)));
  return *subkeys_.back();
}

void KeyBuilder::RemoveSubkey(std::string_view subkey_name) {
  auto it = subkey_at_.find(subkey_name);
  if (it == subkey_at_.end()) return;
  // The slot is nulled, not erased, so the positions stored for later subkeys stay correct; adding
  // the same name again appends it after its old siblings.
  subkeys_[it->second].reset();
  subkey_at_.erase(it);
}

void KeyBuilder::PutValue(std::string_view value_name, std::uint32_t type, std::string data) {
  // An existing value keeps its slot and its first spelling of the name, so setting "run" after
  // "Run" leaves the name "Run" with the new type and data.
  if (auto it = value_at_.find(value_name); it != value_at_.end()) {
    values_[it->second]->type = type;
    values_[it->second]->data = std::move(data);
    return;
  }
  value_at_.emplace(std::string(value_name), values_.size());
  values_.emplace_back(Value{std::string(value_name), type, std::move(data)});
}

void KeyBuilder::RemoveValue(std::string_view value_name) {
  auto it = value_at_.find(value_name);
  if (it == value_at_.end()) return;
  values_[it->second].reset();
  value_at_.erase(it);
}

Key KeyBuilder::Build() {
  Key key{std::move(name_), {}, {}};
  // The index sizes count only live entries, which is exactly how many entries the loops below
  // keep.
  key.values.reserve(value_at_.size());
  for (std::optional<Value>& value : values_) {
    if (value) key.values.push_back(std::move(*value));
  }
  key.subkeys.reserve(subkey_at_.size());
  for (std::unique_ptr<KeyBuilder>& subkey : subkeys_) {
    // Subkeys are built recursively in first-added order, and removed null slots are skipped.
    if (subkey) key.subkeys.push_back(subkey->Build());
  }
  // Clearing every vector and both indexes leaves the builder with no entries after its contents
  // were moved out.
  values_.clear();
  subkeys_.clear();
  value_at_.clear();
  subkey_at_.clear();
  return key;
}

}  // namespace platform::hive
