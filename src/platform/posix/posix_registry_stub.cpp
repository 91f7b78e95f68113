// Temporary stand-in until the registry hive lands: an empty registry.
#include "platform/posix/posix_platform.h"

namespace platform {

namespace {
// A registry with no keys: OpenKey reports not found and CreateKey is refused. Because no key ever
// opens, every call that takes a handle reports an invalid handle, and that includes the
// predefined root keys.
class EmptyRegistry : public Registry {
 public:
  RegStatus OpenKey(RegKey, const std::string&, std::uint32_t, RegKey*) override {
    // Callers see this as a key that does not exist.
    return kRegFileNotFound;
  }
  RegStatus CreateKey(RegKey, const std::string&, std::uint32_t, RegKey*) override {
    // Creation is refused rather than reported as not found, so a writer learns that nothing can
    // be stored.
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

}  // namespace platform
