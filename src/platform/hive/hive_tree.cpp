// The in-memory registry hive.
#include "platform/hive/hive_tree.h"

#include <algorithm>

namespace platform::hive {

namespace {
// Only ASCII a to z are folded; every other byte, UTF-8 sequences included, must match exactly.
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

template <typename Items>
auto FindByName(Items& items, std::string_view name) {
  // Returns the first item in vector order whose name matches without case.
  return std::find_if(items.begin(), items.end(),
                      [name](const auto& item) { return SameName(item.name, name); });
}
}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Fold(x) == Fold(y); });
}

std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> names;
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  if (path.empty()) return names;
  std::size_t start = 0;
  while (true) {
    std::size_t end = path.find('\\', start);
    // On the last name end is npos, and substr then takes the rest of the path.
    names.emplace_back(path.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return names;
}

bool ValidKeyName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxKeyName &&
         name.find_first_of(std::string_view("\\\r\n\0", 4)) == std::string_view::npos;
}

bool ValidValueName(std::string_view name) {
  return name.size() <= kMaxValueName &&
         name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

Key* Key::FindSubkey(std::string_view subkey_name) {
  auto it = FindByName(subkeys, subkey_name);
  return it == subkeys.end() ? nullptr : &*it;
}

const Key* Key::FindSubkey(std::string_view subkey_name) const {
  auto it = FindByName(subkeys, subkey_name);
  return it == subkeys.end() ? nullptr : &*it;
}

Value* Key::FindValue(std::string_view value_name) {
  auto it = FindByName(values, value_name);
  return it == values.end() ? nullptr : &*it;
}

Key& Key::AddSubkey(std::string_view subkey_name) {
  if (Key* existing = FindSubkey(subkey_name)) return *existing;
  // New subkeys are appended, so EnumKey lists them in creation order. The push_back may move
  // every sibling, so earlier pointers from FindSubkey are not valid after it.
  subkeys.push_back(Key{std::string(subkey_name), {}, {}});
  return subkeys.back();
}

void Key::PutValue(std::string_view value_name, std::uint32_t type, std::string data) {
  if (Value* existing = FindValue(value_name)) {
    existing->type = type;
    existing->data = std::move(data);
    return;
  }
  values.push_back(Value{std::string(value_name), type, std::move(data)});
}

bool Key::RemoveValue(std::string_view value_name) {
  auto it = FindByName(values, value_name);
  if (it == values.end()) return false;
  // Erasing shifts later values down by one index, so enumerating by index while deleting skips
  // one.
  values.erase(it);
  return true;
}

bool Key::RemoveSubkey(std::string_view subkey_name) {
  auto it = FindByName(subkeys, subkey_name);
  if (it == subkeys.end()) return false;
  subkeys.erase(it);
  return true;
}

}  // namespace platform::hive
