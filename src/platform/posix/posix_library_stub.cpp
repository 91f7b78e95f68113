// Temporary stand-in until the resource-library reader lands.
#include "platform/posix/posix_platform.h"

namespace platform {

// STUB(libraries): replaced by the resource-library reader.
LibraryHandle PosixPlatform::LoadLibrary(const std::string&) { return 0; }
int PosixPlatform::LoadString(LibraryHandle, std::uint32_t, std::string& text, int) {
  text.clear();
  return 0;
}
void PosixPlatform::FreeLibrary(LibraryHandle) {}

}  // namespace platform
