// Resource libraries on POSIX: a library is a PE file whose string tables
// are read directly; no code from it is ever loaded or run.
#include <map>

#include "platform/pe/pe_string_resources.h"
#include "platform/posix/posix_platform.h"

namespace platform {

struct PosixLibraries {
  std::map<LibraryHandle, pe::StringResources> loaded;
  LibraryHandle next_handle = 1;
};

LibraryHandle PosixPlatform::LoadLibrary(const std::string& path) {
  auto resources = pe::LoadStringResourceFile(path);
  if (!resources) return 0;
  if (!libraries_) libraries_ = std::make_shared<PosixLibraries>();
  const LibraryHandle handle = libraries_->next_handle++;
  libraries_->loaded.emplace(handle, std::move(*resources));
  return handle;
}

int PosixPlatform::LoadString(LibraryHandle library, std::uint32_t id, std::string& text,
                              int buffer_size) {
  text.clear();
  if (!libraries_) return 0;
  const auto found = libraries_->loaded.find(library);
  if (found == libraries_->loaded.end()) return 0;
  return found->second.LoadString(id, text, buffer_size);
}

void PosixPlatform::FreeLibrary(LibraryHandle library) {
  if (libraries_) libraries_->loaded.erase(library);
}

}  // namespace platform
