// Resource libraries on Windows: loaded as data only, so that no code of a
// resource library ever runs, and read with LoadStringW.
#include <string_view>

#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/windows_api.h"

namespace platform {

LibraryHandle Win32Platform::LoadLibrary(const std::string& path) {
  const HMODULE library = LoadLibraryExA(path.c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  return reinterpret_cast<LibraryHandle>(library);
}

int Win32Platform::LoadString(LibraryHandle library, std::uint32_t id, std::string& text,
                              int buffer_size) {
  text.clear();
  if (library == 0 || buffer_size <= 0) return 0;
  // With no buffer, LoadStringW gives a pointer to the text in the library
  // and its length, so no text is ever cut before its conversion. Strings are
  // found by the low 16 bits of their ID, as everywhere.
  const wchar_t* resource = nullptr;
  const int length = LoadStringW(reinterpret_cast<HMODULE>(library), id & 0xFFFFu,
                                 reinterpret_cast<LPWSTR>(&resource), 0);
  if (length <= 0 || resource == nullptr) return 0;
  text = win32::WideToAnsi(std::wstring_view(resource, static_cast<std::size_t>(length)),
                           static_cast<std::size_t>(buffer_size - 1));
  return static_cast<int>(text.size());
}

void Win32Platform::FreeLibrary(LibraryHandle library) {
  if (library != 0) ::FreeLibrary(reinterpret_cast<HMODULE>(library));
}

}  // namespace platform
