/*
 * Converts text between the system's UTF-16 and the ANSI code page bytes, and turns Win32 error
 * codes into readable messages. WideToAnsi converts one character per call so that its byte cap
 * never splits one. AnsiToWide measures the result's length first and then converts into a string
 * of that size. ErrorText trims the line ending the system adds to its messages.
 */
#include "platform/win32/win32_text.h"

#include "platform/win32/windows_api.h"

namespace platform::win32 {

std::string WideToAnsi(std::wstring_view text, std::size_t max_bytes) {
  std::string result;
  std::size_t i = 0;
  while (i < text.size()) {
    // One character: a surrogate pair stays together.
    std::size_t units = 1;
    if (IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) {
      units = 2;
    }
    char bytes[8];
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data() + i, static_cast<int>(units), bytes,
                                      sizeof bytes, nullptr, nullptr);
    // A character the conversion cannot take ends the text there; the rest is dropped, not skipped
    // over.
    if (n <= 0) break;
    // The cap is checked before appending, so with max_bytes 3 and a two-byte character after two
    // one-byte ones, the result holds just the first two bytes.
    if (result.size() + static_cast<std::size_t>(n) > max_bytes) break;
    result.append(bytes, static_cast<std::size_t>(n));
    i += units;
  }
  return result;
}

std::wstring AnsiToWide(std::string_view text) {
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  }
  return wide;
}

std::string ErrorText(unsigned long error) {
  char buffer[512] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  // An unknown code still yields text, such as "error 1234".
  return text.empty() ? "error " + std::to_string(error) : text;
}

}  // namespace platform::win32
