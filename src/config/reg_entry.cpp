// RegEntry: opening, reading, writing, listing, copying and deleting keys.
#include "config/reg_entry.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/app_error.h"
#include "common/text.h"
#include "platform/pe/language_table.h"

namespace config {

namespace {

using platform::kHkeyClassesRoot;
using platform::kHkeyLocalMachine;
using platform::kKeyReadWrite;
using platform::kRegSuccess;
using platform::RegKey;

// Names and data are read into 256-byte buffers of which 255 bytes are
// announced to the registry.
constexpr std::uint32_t kBufferBytes = 256;
constexpr std::uint32_t kAnnounced = kBufferBytes - 1;

constexpr char kOpenInternal[] = "RegEntry.OpenInternal";
constexpr char kCreateInternal[] = "RegEntry.CreateInternal";
constexpr char kCopyInternal[] = "RegEntry.CopyInternal";
constexpr char kSetValue[] = "RegEntry.SetValue";

// Closes a key handle when it goes out of scope.
class KeyGuard {
 public:
  KeyGuard(platform::Registry& registry, RegKey key) : registry_(registry), key_(key) {}
  ~KeyGuard() {
    if (key_ != 0) registry_.CloseKey(key_);
  }
  KeyGuard(const KeyGuard&) = delete;
  KeyGuard& operator=(const KeyGuard&) = delete;
  RegKey Release() { return std::exchange(key_, 0); }
  // Closes the key held so far and holds `key` instead.
  void Reset(RegKey key) {
    if (key_ != 0) registry_.CloseKey(key_);
    key_ = key;
  }

 private:
  platform::Registry& registry_;
  RegKey key_;
};

// The components of a key path, upper-cased, with empty ones dropped.
std::vector<std::string> PathNames(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = std::min(path.find('\\', start), path.size());
    if (end > start) names.push_back(common::Upper(path.substr(start, end - start)));
    start = end + 1;
  }
  return names;
}

// Whether `path` names `container` or a key below it.
bool IsWithin(const std::string& path, const std::string& container) {
  std::vector<std::string> inner = PathNames(path);
  std::vector<std::string> outer = PathNames(container);
  return inner.size() >= outer.size() && std::equal(outer.begin(), outer.end(), inner.begin());
}

// A name in a registry buffer ends at its first NUL.
std::string BufferName(const char* buffer) {
  return std::string(buffer, ::strnlen(buffer, kBufferBytes));
}

std::int16_t Count16(std::size_t count) {
  return count > 32767 ? 0 : static_cast<std::int16_t>(count);
}

}  // namespace

RegEntry::RegEntry(platform::Registry& registry, ErrorTextSource* texts)
    : registry_(registry), texts_(texts) {}

RegEntry::~RegEntry() { CloseKey(); }

std::string RegEntry::Describe(std::int32_t text_id, const std::string& argument) const {
  return texts_ == nullptr ? std::string() : texts_->FormatText(text_id, argument);
}

void RegEntry::CloseKey() {
  if (current_key_ == 0) return;
  registry_.CloseKey(current_key_);  // a failure to close changes nothing here
  current_key_ = 0;
  current_path_.clear();
}

RegKey RegEntry::OpenInternal(RegKey root, const std::string& path) {
  RegKey key = 0;
  if (registry_.OpenKey(root, path, kKeyReadWrite, &key) != kRegSuccess || key == 0) {
    throw common::AppError(kErrKeyNotOpened, kOpenInternal, Describe(kTextKeyNotOpened, path));
  }
  return key;
}

void RegEntry::OpenKey(const std::string& key) {
  CloseKey();
  std::string name = common::Trim(key);
  while (!name.empty() && name.back() == '\\') name.pop_back();
  std::string path = default_root_ + "\\" + name;
  current_key_ = OpenInternal(kHkeyLocalMachine, path);
  current_path_ = path;
}

std::string RegEntry::GetString(const std::string& name) {
  if (current_key_ == 0) return "";
  char buffer[kBufferBytes] = {};
  std::uint32_t size = kAnnounced;
  std::uint32_t type = 0;
  if (registry_.QueryValue(current_key_, name, &type, buffer, &size) != kRegSuccess) return "";
  std::string text(buffer, std::min(size, kAnnounced));
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

bool RegEntry::TestKey(const std::string& key) {
  RegKey handle = 0;
  std::string path = default_root_ + "\\" + key;
  if (registry_.OpenKey(kHkeyLocalMachine, path, kKeyReadWrite, &handle) != kRegSuccess ||
      handle == 0) {
    return false;
  }
  registry_.CloseKey(handle);
  return true;
}

void RegEntry::CreateKey(const std::string& key) {
  CloseKey();
  std::string path = default_root_ + "\\" + key;
  current_key_ = CreateInternal(kHkeyLocalMachine, path);
  current_path_ = path;
}

// Opens each component of the path if it exists and creates it if not,
// keeping only the last one's handle open.
RegKey RegEntry::CreateInternal(RegKey parent, const std::string& path) {
  KeyGuard owned(registry_, 0);
  RegKey below = parent;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('\\', start);
    bool last = slash == std::string::npos;
    std::string component = path.substr(start, last ? std::string::npos : slash - start);
    RegKey key = 0;
    if (registry_.OpenKey(below, component, kKeyReadWrite, &key) != kRegSuccess || key == 0) {
      key = 0;
      if (registry_.CreateKey(below, component, kKeyReadWrite, &key) != kRegSuccess || key == 0) {
        throw common::AppError(kErrKeyNotCreated, kCreateInternal,
                               Describe(last ? kTextKeyNotOpened : kTextKeyNotCreated, component));
      }
    }
    owned.Reset(key);
    if (last) return owned.Release();
    below = key;
    start = slash + 1;
  }
}

void RegEntry::SetString(const std::string& name, const std::string& text) {
  if (current_key_ == 0) return;
  if (text.empty()) {
    DeleteValue(name);
    return;
  }
  std::string data = text + '\0';
  if (registry_.SetValue(current_key_, name, platform::kRegSz, data.data(),
                         static_cast<std::uint32_t>(data.size())) != kRegSuccess) {
    throw common::AppError(kErrValueNotWritten, kSetValue, Describe(kTextValueNotWritten, name));
  }
}

void RegEntry::SetBoolean(const std::string& name, bool value) {
  SetString(name, value ? "true" : "false");
}

bool RegEntry::GetBoolean(const std::string& name) {
  if (current_key_ == 0) return false;
  std::string text = GetString(name);
  std::string upper = common::Upper(text);
  return !(text.empty() || text == "0" || upper == "NO" || upper == "FALSE");
}

void RegEntry::DeleteValue(const std::string& name) {
  if (current_key_ != 0) registry_.DeleteValue(current_key_, name);
}

void RegEntry::DeleteKey(const std::string& subkey) {
  if (current_key_ != 0) DeleteInternal(current_key_, subkey);
}

// Deletes the subkeys depth first, always taking number 0, then the key.
// A subkey that cannot be deleted would come back as number 0 for ever, so
// the loop stops there and the key itself stays.
bool RegEntry::DeleteInternal(RegKey parent, const std::string& key) {
  RegKey handle = 0;
  if (registry_.OpenKey(parent, key, kKeyReadWrite, &handle) != kRegSuccess || handle == 0) {
    throw common::AppError(kErrKeyNotOpened, kCopyInternal, Describe(kTextKeyNotOpened, key));
  }
  {
    KeyGuard guard(registry_, handle);
    while (true) {
      char name[kBufferBytes] = {};
      std::uint32_t size = kAnnounced;
      if (registry_.EnumKey(handle, 0, name, &size) != kRegSuccess) break;
      if (!DeleteInternal(handle, BufferName(name))) break;
    }
  }
  return registry_.DeleteKey(parent, key) == kRegSuccess;
}

std::int16_t RegEntry::Query(std::vector<std::string>& collection) {
  if (current_key_ == 0) return 0;
  for (std::uint32_t i = 0;; ++i) {
    char name[kBufferBytes] = {};
    std::uint32_t size = kAnnounced;
    if (registry_.EnumKey(current_key_, i, name, &size) != kRegSuccess) break;
    collection.push_back(BufferName(name));
  }
  return Count16(collection.size());
}

bool RegEntry::ReadValueAt(RegKey key, std::uint32_t index, std::string& name, std::string& data) {
  char name_buffer[kBufferBytes] = {};
  char data_buffer[kBufferBytes] = {};
  std::uint32_t name_size = kAnnounced;
  std::uint32_t data_size = kAnnounced;
  std::uint32_t type = 0;
  if (registry_.EnumValue(key, index, name_buffer, &name_size, &type, data_buffer, &data_size) !=
      kRegSuccess) {
    return false;
  }
  name.assign(name_buffer, std::min(name_size, kAnnounced));
  data.assign(data_buffer, std::min(data_size, kAnnounced));
  return true;
}

std::int16_t RegEntry::QueryValues(ValueTable& table) {
  table.assign(1, {});
  if (current_key_ == 0) return 0;
  for (std::uint32_t i = 0;; ++i) {
    std::string name;
    std::string text;
    if (!ReadValueAt(current_key_, i, name, text)) return Count16(i);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    table.resize(i + 2);
    table[i][0] = std::move(name);
    table[i][1] = std::move(text);
  }
}

void RegEntry::Copy(const std::string& destination) {
  if (current_key_ == 0) return;
  std::string path = default_root_ + "\\" + destination;
  // A copy inside its own source would copy itself again at every level.
  if (IsWithin(path, current_path_)) {
    throw common::AppError(kErrKeyNotCreated, kCopyInternal,
                           Describe(kTextKeyNotCreated, destination));
  }
  RegKey target = CreateInternal(kHkeyLocalMachine, path);
  KeyGuard guard(registry_, target);
  CopyInternal(target, current_key_);
}

// Copies every value as a text value of the same bytes, whatever its type
// (a DWORD becomes a four-byte text), then every subkey recursively. A value
// longer than the buffer ends the value enumeration.
void RegEntry::CopyInternal(RegKey destination, RegKey source) {
  std::string name;
  std::string data;
  for (std::uint32_t i = 0; ReadValueAt(source, i, name, data); ++i) {
    registry_.SetValue(destination, name, platform::kRegSz, data.data(),
                       static_cast<std::uint32_t>(data.size()));
  }
  for (std::uint32_t i = 0;; ++i) {
    char buffer[kBufferBytes] = {};
    std::uint32_t size = kAnnounced;
    if (registry_.EnumKey(source, i, buffer, &size) != kRegSuccess) break;
    std::string name = BufferName(buffer);
    RegKey from = 0;
    if (registry_.OpenKey(source, name, kKeyReadWrite, &from) != kRegSuccess || from == 0) {
      throw common::AppError(kErrKeyNotOpened, kCopyInternal, Describe(kTextKeyNotOpened, name));
    }
    KeyGuard from_guard(registry_, from);
    RegKey to = 0;
    if (registry_.CreateKey(destination, name, kKeyReadWrite, &to) != kRegSuccess || to == 0) {
      throw common::AppError(kErrKeyNotCreated, kCopyInternal, Describe(kTextKeyNotCreated, name));
    }
    KeyGuard to_guard(registry_, to);
    CopyInternal(to, from);
  }
}

std::string RegEntry::GetStringInternational(const std::string& name, std::int32_t locale_id) {
  std::string text =
      GetString(std::string(platform::pe::CodeOfLocale(locale_id).value_or("ENU")) + name);
  return text.empty() ? GetString(name) : text;
}

std::optional<std::string> RegEntry::ReadDefaultValue(RegKey key, const std::string& subkey) {
  char buffer[kBufferBytes] = {};
  std::uint32_t size = kAnnounced;
  if (registry_.QueryDefaultValue(key, subkey, buffer, &size) != kRegSuccess) return std::nullopt;
  if (size == 0) return "";
  return std::string(buffer, std::min(size, kAnnounced) - 1);
}

std::string RegEntry::GetClassID(const std::string& prog_id) {
  RegKey key = 0;
  if (registry_.OpenKey(kHkeyClassesRoot, prog_id, kKeyReadWrite, &key) != kRegSuccess ||
      key == 0) {
    return "";
  }
  KeyGuard guard(registry_, key);
  return ReadDefaultValue(key, "Clsid").value_or("");
}

// Every failure ends the removal quietly. An identifier that names no key
// of its own ("" or only backslashes) would name its folder itself, and
// deleting it would take every other class or type library with it: such a
// ProgID or class identifier ends the removal, such a type library
// identifier leaves out only the type library.
void RegEntry::RemoveProgID(const std::string& prog_id) {
  auto names_a_key = [](const std::string& id) { return id.find_first_not_of('\\') != id.npos; };
  if (!names_a_key(prog_id)) return;
  try {
    std::string class_id = GetClassID(prog_id);
    if (!names_a_key(class_id)) return;
    DeleteInternal(kHkeyClassesRoot, prog_id);

    RegKey key = 0;
    if (registry_.OpenKey(kHkeyClassesRoot, "CLSID\\" + class_id, kKeyReadWrite, &key) !=
            kRegSuccess ||
        key == 0) {
      return;
    }
    std::optional<std::string> type_library;
    {
      KeyGuard guard(registry_, key);
      type_library = ReadDefaultValue(key, "TypeLib");
    }
    if (!type_library) return;

    const std::pair<const char*, const std::string*> removals[] = {{"CLSID", &class_id},
                                                                   {"TypeLib", &*type_library}};
    for (const auto& [folder, id] : removals) {
      if (!names_a_key(*id)) continue;
      if (registry_.OpenKey(kHkeyClassesRoot, folder, kKeyReadWrite, &key) == kRegSuccess &&
          key != 0) {
        KeyGuard guard(registry_, key);
        DeleteInternal(key, *id);
      }
    }
  } catch (const common::AppError&) {
    // Removal is best effort.
  }
}

}  // namespace config
