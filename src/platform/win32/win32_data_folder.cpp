// Where Quillon keeps the user's own data on Windows: Quillon in the user's
// local application data folder (it stays on this computer, as a database
// and measurement files should, and is not roamed).
#include <string>

#include "platform/system_platform.h"
#include "platform/win32/windows_api.h"

// After <windows.h>, which it needs.
#include <shlobj.h>

namespace platform {

std::string DataFolder() {
  char folder[MAX_PATH] = "";
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)) ||
      folder[0] == '\0')
    return "";
  return std::string(folder) + "\\Quillon";
}

}  // namespace platform
