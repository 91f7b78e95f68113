// Temporary stand-ins until the registry hive, the resource-library reader
// and the terminal file dialog land; each piece's owner deletes its stub.
#include "platform/posix/posix_platform.h"

namespace platform {

namespace {
class EmptyRegistry : public Registry {
 public:
  RegStatus OpenKey(RegKey, const std::string&, std::uint32_t, RegKey*) override {
    return kRegFileNotFound;
  }
  RegStatus CreateKey(RegKey, const std::string&, std::uint32_t, RegKey*) override {
    return kRegAccessDenied;
  }
  RegStatus CloseKey(RegKey) override { return kRegInvalidHandle; }
  RegStatus QueryValue(RegKey, const std::string&, std::uint32_t*, char*, std::uint32_t*) override {
    return kRegInvalidHandle;
  }
  RegStatus QueryDefaultValue(RegKey, const std::string&, char*, std::uint32_t*) override {
    return kRegInvalidHandle;
  }
  RegStatus SetValue(RegKey, const std::string&, std::uint32_t, const char*, std::uint32_t) override {
    return kRegInvalidHandle;
  }
  RegStatus DeleteValue(RegKey, const std::string&) override { return kRegInvalidHandle; }
  RegStatus DeleteKey(RegKey, const std::string&) override { return kRegInvalidHandle; }
  RegStatus EnumKey(RegKey, std::uint32_t, char*, std::uint32_t*) override {
    return kRegInvalidHandle;
  }
  RegStatus EnumValue(RegKey, std::uint32_t, char*, std::uint32_t*, std::uint32_t*, char*,
                      std::uint32_t*) override {
    return kRegInvalidHandle;
  }
};
}  // namespace

// STUB(registry): replaced by the hive.
std::unique_ptr<Registry> OpenDefaultRegistry() { return std::make_unique<EmptyRegistry>(); }

// STUB(libraries): replaced by the resource-library reader.
LibraryHandle PosixPlatform::LoadLibrary(const std::string&) { return 0; }
int PosixPlatform::LoadString(LibraryHandle, std::uint32_t, std::string& text, int) {
  text.clear();
  return 0;
}
void PosixPlatform::FreeLibrary(LibraryHandle) {}

// STUB(file dialog): replaced by the terminal file dialog.
std::string PosixPlatform::OpenFileDialog(const FileDialogRequest& request) {
  const auto answer = channel_.Ask(request.title, AnswerKind::kFileName, request.initial_dir);
  return answer ? *answer : "";
}

}  // namespace platform
