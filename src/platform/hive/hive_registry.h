// HiveRegistry: the registry on POSIX systems, a text hive in the Windows
// registry export format. Every change is saved atomically under a lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/hive/hive_tree.h"
#include "platform/registry.h"

namespace platform {

class HiveRegistry : public Registry {
 public:
  // Replaces the file at a path by a content; false with a reason on
  // failure, the old file then untouched (hive::WriteHiveFile).
  using FileWriter =
      std::function<bool(const std::string& path, const std::string& content, std::string& error)>;

  // Loads the hive at `path` (a missing file is an empty registry). An empty
  // path gives a registry held in memory only. `writer` saves the hive; a
  // test may pass one that fails.
  explicit HiveRegistry(std::string path, FileWriter writer = {});
  ~HiveRegistry() override;

  const std::string& path() const { return path_; }
  // Why the hive could not be read ("<file>:<line>: <reason>"), or "". While
  // it is set, keys do not open and nothing is written.
  const std::string& load_error() const { return load_error_; }
  // Why the last change could not be saved, or "".
  const std::string& write_error() const { return write_error_; }

  RegStatus OpenKey(RegKey parent, const std::string& subkey, std::uint32_t access,
                    RegKey* result) override;
  RegStatus CreateKey(RegKey parent, const std::string& subkey, std::uint32_t access,
                      RegKey* result) override;
  RegStatus CloseKey(RegKey key) override;
  RegStatus QueryValue(RegKey key, const std::string& name, std::uint32_t* type, char* data,
                       std::uint32_t* size) override;
  RegStatus QueryDefaultValue(RegKey key, const std::string& subkey, char* data,
                              std::uint32_t* size) override;
  RegStatus SetValue(RegKey key, const std::string& name, std::uint32_t type, const char* data,
                     std::uint32_t size) override;
  RegStatus DeleteValue(RegKey key, const std::string& name) override;
  RegStatus DeleteKey(RegKey key, const std::string& subkey) override;
  RegStatus EnumKey(RegKey key, std::uint32_t index, char* name, std::uint32_t* name_size) override;
  RegStatus EnumValue(RegKey key, std::uint32_t index, char* name, std::uint32_t* name_size,
                      std::uint32_t* type, char* data, std::uint32_t* data_size) override;
  std::string Location() const override { return path_; }
  // The load error, else the last write error.
  std::string Problem() const override;

 private:
  // Where an open handle points: a root and the names below it.
  struct Handle {
    RegKey root;
    std::vector<std::string> names;
  };

  // Re-reads the file when it changed since it was last seen.
  void Refresh();
  // Replaces the tree by the parsed `content`, or records why it failed.
  void Load(const std::string& content);
  // Finds the key of a handle or root; nullptr when it is gone.
  hive::Key* Resolve(RegKey key, RegStatus* status);
  RegKey NewHandle(Handle handle);
  // Applies `change` to the tree and saves it. The change returns its status;
  // on a failed save the tree is restored and kRegAccessDenied returned, on
  // a hive that would grow too large to be read back kRegNoResources.
  template <typename Change>
  RegStatus Modify(Change change);

  std::string path_;
  FileWriter writer_;
  std::string load_error_;
  std::string write_error_;
  bool seen_valid_ = false;   // whether the fields below describe the file
  bool seen_file_ = false;    // whether the file existed
  std::string seen_content_;  // the file as last read or written
  std::string canonical_;     // the tree as written, to skip saves that change nothing
  hive::Tree tree_;
  std::map<RegKey, Handle> handles_;
  RegKey next_handle_ = 0x100;
};

// The hive's path from the environment: QUILLON_REGISTRY, else
// $XDG_CONFIG_HOME/quillon/registry.reg, else ~/.config/quillon/registry.reg.
std::string DefaultHivePath();

}  // namespace platform
