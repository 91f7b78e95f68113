// Where Quillon keeps the user's own data on POSIX systems: the XDG data
// folder, else its default under the home folder.
#include <cstdlib>
#include <string>

#include "platform/system_platform.h"

namespace platform {

std::string DataFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0')
    return std::string(data) + "/quillon";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::string(home) + "/.local/share/quillon";
  return "";
}

}  // namespace platform
