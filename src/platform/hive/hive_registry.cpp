// The registry on POSIX systems: a hive file behind the Registry calls.
#include "platform/hive/hive_registry.h"

#include <cstdlib>
#include <cstring>

#include "platform/hive/hive_file.h"
#include "platform/hive/hive_format.h"

namespace platform {

namespace {

// Copies `bytes` into a caller buffer the way the registry calls do.
RegStatus CopyOut(const std::string& bytes, char* data, std::uint32_t* size) {
  // With no size pointer only a null data pointer is accepted. With a size but no data pointer,
  // the call just reports the byte count, which is how a caller asks for the size before reading.
  if (size == nullptr) return data == nullptr ? kRegSuccess : kRegInvalidParameter;
  auto needed = static_cast<std::uint32_t>(bytes.size());
  // A buffer that is too small gets the needed size and kRegMoreData, and nothing is copied; for
  // example 12 bytes into a size of 8 sets *size to 12.
  if (data != nullptr && *size < needed) {
    *size = needed;
    return kRegMoreData;
  }
  if (data != nullptr && needed > 0) std::memcpy(data, bytes.data(), needed);
  *size = needed;
  return kRegSuccess;
}

// Copies a name with its NUL; the size comes back without the NUL.
RegStatus CopyName(const std::string& text, char* name, std::uint32_t* size) {
  if (name == nullptr || size == nullptr) return kRegInvalidParameter;
  // The buffer must hold the NUL as well, so a 5-byte name needs *size of at least 6. Unlike
  // CopyOut, *size is left unchanged on kRegMoreData.
  if (*size < text.size() + 1) return kRegMoreData;
  std::memcpy(name, text.c_str(), text.size() + 1);
  *size = static_cast<std::uint32_t>(text.size());
  return kRegSuccess;
}

// Follows `names` below `key`; nullptr when one of them is missing.
hive::Key* Walk(hive::Key* key, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // Once a name is missing, the walk stops and the rest of the path is not searched.
    if (key == nullptr) break;
    key = key->FindSubkey(name);
  }
  return key;
}

bool IsRoot(RegKey key) { return key == kHkeyLocalMachine || key == kHkeyClassesRoot; }

}  // namespace

HiveRegistry::HiveRegistry(std::string path, FileWriter writer)
    : path_(std::move(path)),
      writer_(writer ? std::move(writer) : FileWriter(hive::WriteHiveFile)) {
  Refresh();
}

HiveRegistry::~HiveRegistry() = default;

void HiveRegistry::Refresh() {
  // An empty path is a registry held in memory only: the tree starts empty and no file is ever
  // read.
  if (path_.empty()) return;
  std::string content;
  std::string error;
  hive::ReadStatus status = hive::ReadHiveFile(path_, content, error);
  // A failed read drops the tree and clears seen_valid_, so the next Refresh parses again whatever
  // the file then holds.
  if (status == hive::ReadStatus::kFailed) {
    seen_valid_ = false;
    tree_ = hive::Tree{};
    load_error_ = error;
    return;
  }
  bool exists = status == hive::ReadStatus::kRead;
  // If the file's existence and bytes are the same as last seen, the tree is kept and not parsed
  // again.
  if (seen_valid_ && exists == seen_file_ && content == seen_content_) return;
  seen_valid_ = true;
  seen_file_ = exists;
  seen_content_ = std::move(content);
  // Parsing from seen_content_ keeps the file's bytes, which Modify reloads to undo a change that
  // could not be saved.
  Load(seen_content_);
}

void HiveRegistry::Load(const std::string& content) {
  hive::Tree tree;
  hive::ParseError error;
  if (!hive::ParseHive(content, tree, error)) {
    tree_ = hive::Tree{};
    load_error_ = path_ + ":" + std::to_string(error.line) + ": " + error.reason;
    return;
  }
  tree_ = std::move(tree);
  // canonical_ is the tree as WriteHive prints it, so Modify can tell when a change leaves the
  // text the same.
  canonical_ = hive::WriteHive(tree_);
  load_error_.clear();
}

hive::Key* HiveRegistry::Resolve(RegKey key, RegStatus* status) {
  // While the hive is unreadable, every key fails with kRegBadDatabase, the roots included.
  if (!load_error_.empty()) {
    *status = kRegBadDatabase;
    return nullptr;
  }
  if (key == kHkeyLocalMachine) return &tree_.local_machine;
  if (key == kHkeyClassesRoot) return &tree_.classes_root;
  // Handles keep names, not pointers, because the tree is rebuilt on each reload and vectors move
  // their elements on insert. The key is found again from its root each time, and a key deleted
  // since then gives kRegKeyDeleted.
  auto it = handles_.find(key);
  if (it == handles_.end()) {
    *status = kRegInvalidHandle;
    return nullptr;
  }
  hive::Key* found =
      Walk(it->second.root == kHkeyLocalMachine ? &tree_.local_machine : &tree_.classes_root,
           it->second.names);
  if (found == nullptr) *status = kRegKeyDeleted;
  return found;
}

RegKey HiveRegistry::NewHandle(Handle handle) {
  // Picks the next free number. It skips 0, wraps to 0x100 on reaching kHkeyClassesRoot, and skips
  // numbers still open; for example, if 0x100 is open after a wrap, 0x101 is given.
  while (next_handle_ == 0 || next_handle_ >= kHkeyClassesRoot || handles_.count(next_handle_)) {
    next_handle_ = next_handle_ >= kHkeyClassesRoot ? 0x100 : next_handle_ + 1;
  }
  RegKey key = next_handle_++;
  handles_.emplace(key, std::move(handle));
  return key;
}

template <typename Change>
RegStatus HiveRegistry::Modify(Change change) {
  // A registry held in memory applies the change with no lock and no save.
  if (path_.empty()) return change();
  // The lock spans the re-read, the change and the write, so a change made by another process
  // between the read and the write is not overwritten.
  hive::HiveLock lock(path_);
  if (!lock.locked()) {
    write_error_ = lock.error();
    return kRegAccessDenied;
  }
  hive::RemoveStaleTemporaryFiles(path_);  // left by writers killed before their rename
  Refresh();                               // another process may have changed the file
  if (!load_error_.empty()) return kRegBadDatabase;
  RegStatus status = change();
  // A failing change stops before it touches the tree, so there is nothing to save.
  if (status != kRegSuccess) return status;
  std::string content = hive::WriteHive(tree_);
  // A change that leaves the text the same, such as setting a value to its current data, writes
  // nothing. A missing file is still written, so that it comes to exist.
  if (seen_file_ && content == canonical_) return status;
  // A hive the reader refuses would lose every setting at the next start.
  if (content.size() > hive::kMaxHiveBytes) {
    write_error_ = "the change is refused: it would make the registry hive " +
                   std::to_string(content.size()) + " bytes long, more than the " +
                   std::to_string(hive::kMaxHiveBytes) + " bytes it can be read with";
    // Rebuilding from the file's last bytes undoes the change in memory.
    Load(seen_content_);
    return kRegNoResources;
  }
  std::string error;
  if (!writer_(path_, content, error)) {
    write_error_ = error;
    Load(seen_content_);  // back to what the file holds
    return kRegAccessDenied;
  }
  write_error_.clear();
  // The written text is now what the file holds, so the next Refresh finds it unchanged and does
  // not parse it again.
  seen_file_ = true;
  seen_content_ = content;
  canonical_ = std::move(content);
  return status;
}

RegStatus HiveRegistry::OpenKey(RegKey parent, const std::string& subkey, std::uint32_t,
                                RegKey* result) {
  if (result == nullptr) return kRegInvalidParameter;
  *result = 0;
  // Only opening refreshes here; queries and enumerations read the tree as it was last loaded.
  Refresh();
  RegStatus status = kRegSuccess;
  hive::Key* base = Resolve(parent, &status);
  if (base == nullptr) return status;
  std::vector<std::string> names = hive::SplitPath(subkey);
  if (Walk(base, names) == nullptr) return kRegFileNotFound;
  // The new handle's path is the parent's root and names plus the subkey's names. Resolve has
  // already accepted the parent, so at() finds it.
  Handle handle = IsRoot(parent) ? Handle{parent, {}} : handles_.at(parent);
  handle.names.insert(handle.names.end(), names.begin(), names.end());
  *result = NewHandle(std::move(handle));
  return kRegSuccess;
}

RegStatus HiveRegistry::CreateKey(RegKey parent, const std::string& subkey, std::uint32_t,
                                  RegKey* result) {
  if (result == nullptr) return kRegInvalidParameter;
  *result = 0;
  std::vector<std::string> names = hive::SplitPath(subkey);
  for (const std::string& name : names) {
    // Every name is checked before anything is written; for example "A\\\\B" splits into "A", ""
    // and "B", and the empty name is refused.
    if (!hive::ValidKeyName(name)) return kRegInvalidParameter;
  }
  // An unknown handle counts as depth 0 here, and Resolve refuses it inside Modify. The count
  // check keeps operator[] from inserting.
  std::size_t depth = IsRoot(parent) || !handles_.count(parent) ? 0 : handles_[parent].names.size();
  // For example, a parent at depth 510 with "a\\b\\c" gives 513, more than 512, and is refused.
  if (depth + names.size() > hive::kMaxDepth) return kRegInvalidParameter;
  RegStatus status = Modify([&]() {
    RegStatus resolved = kRegSuccess;
    hive::Key* key = Resolve(parent, &resolved);
    if (key == nullptr) return resolved;
    // AddSubkey returns keys that exist, so creating an existing key succeeds and Modify then
    // writes nothing.
    for (const std::string& name : names) key = &key->AddSubkey(name);
    return kRegSuccess;
  });
  if (status != kRegSuccess) return status;
  // A handle is made only after the save succeeded.
  Handle handle = IsRoot(parent) ? Handle{parent, {}} : handles_.at(parent);
  handle.names.insert(handle.names.end(), names.begin(), names.end());
  *result = NewHandle(std::move(handle));
  return kRegSuccess;
}

RegStatus HiveRegistry::CloseKey(RegKey key) {
  // Closing a root always succeeds; an unknown or already closed handle gives kRegInvalidHandle.
  if (IsRoot(key)) return kRegSuccess;
  return handles_.erase(key) == 1 ? kRegSuccess : kRegInvalidHandle;
}

RegStatus HiveRegistry::QueryValue(RegKey key, const std::string& name, std::uint32_t* type,
                                   char* data, std::uint32_t* size) {
  RegStatus status = kRegSuccess;
  hive::Key* found = Resolve(key, &status);
  if (found == nullptr) return status;
  const hive::Value* value = found->FindValue(name);
  if (value == nullptr) return kRegFileNotFound;
  if (type != nullptr) *type = value->type;
  return CopyOut(value->data, data, size);
}

RegStatus HiveRegistry::QueryDefaultValue(RegKey key, const std::string& subkey, char* data,
                                          std::uint32_t* size) {
  RegStatus status = kRegSuccess;
  hive::Key* found = Resolve(key, &status);
  if (found == nullptr) return status;
  // An empty subkey splits into no names, so the default value of the key itself is read.
  found = Walk(found, hive::SplitPath(subkey));
  if (found == nullptr) return kRegFileNotFound;
  // As on Windows, a key without a default value reads as an empty text.
  const hive::Value* value = found->FindValue("");
  // The fallback is one NUL byte, so the reported size is 1.
  return CopyOut(value != nullptr ? value->data : std::string(1, '\0'), data, size);
}

RegStatus HiveRegistry::SetValue(RegKey key, const std::string& name, std::uint32_t type,
                                 const char* data, std::uint32_t size) {
  // Null data with size 0 stores empty data.
  if (!hive::ValidValueName(name) || (data == nullptr && size > 0)) return kRegInvalidParameter;
  std::string bytes = data == nullptr ? std::string() : std::string(data, size);
  return Modify([&]() {
    RegStatus status = kRegSuccess;
    hive::Key* found = Resolve(key, &status);
    if (found == nullptr) return status;
    found->PutValue(name, type, std::move(bytes));
    return kRegSuccess;
  });
}

RegStatus HiveRegistry::DeleteValue(RegKey key, const std::string& name) {
  return Modify([&]() {
    RegStatus status = kRegSuccess;
    hive::Key* found = Resolve(key, &status);
    if (found == nullptr) return status;
    // A missing value fails the change, so Modify saves nothing.
    return found->RemoveValue(name) ? kRegSuccess : kRegFileNotFound;
  });
}

RegStatus HiveRegistry::DeleteKey(RegKey key, const std::string& subkey) {
  std::vector<std::string> names = hive::SplitPath(subkey);
  // An empty path, or one of only backslashes, is refused, so a handle cannot delete its own key.
  if (names.empty()) return kRegInvalidParameter;
  std::string last = names.back();
  names.pop_back();
  return Modify([&]() {
    RegStatus status = kRegSuccess;
    hive::Key* parent = Resolve(key, &status);
    if (parent == nullptr) return status;
    parent = Walk(parent, names);
    hive::Key* target = parent == nullptr ? nullptr : parent->FindSubkey(last);
    if (target == nullptr) return kRegFileNotFound;
    // Only a key without subkeys is deleted; its values do not prevent the deletion.
    if (!target->subkeys.empty()) return kRegAccessDenied;  // as on Windows
    parent->RemoveSubkey(last);
    return kRegSuccess;
  });
}

RegStatus HiveRegistry::EnumKey(RegKey key, std::uint32_t index, char* name,
                                std::uint32_t* name_size) {
  RegStatus status = kRegSuccess;
  hive::Key* found = Resolve(key, &status);
  if (found == nullptr) return status;
  // Indices follow the order of creation, and an index past the end ends the enumeration.
  if (index >= found->subkeys.size()) return kRegNoMoreItems;
  return CopyName(found->subkeys[index].name, name, name_size);
}

RegStatus HiveRegistry::EnumValue(RegKey key, std::uint32_t index, char* name,
                                  std::uint32_t* name_size, std::uint32_t* type, char* data,
                                  std::uint32_t* data_size) {
  RegStatus status = kRegSuccess;
  hive::Key* found = Resolve(key, &status);
  if (found == nullptr) return status;
  if (index >= found->values.size()) return kRegNoMoreItems;
  const hive::Value& value = found->values[index];
  // The name is copied first, so a name buffer that is too small returns kRegMoreData before the
  // data is touched.
  status = CopyName(value.name, name, name_size);
  if (status != kRegSuccess) return status;
  if (type != nullptr) *type = value.type;
  return CopyOut(value.data, data, data_size);
}

std::string HiveRegistry::Problem() const {
  // A load error takes precedence over a write error.
  return load_error_.empty() ? write_error_ : "the registry hive cannot be read: " + load_error_;
}

}  // namespace platform
