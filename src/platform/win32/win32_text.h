// Text conversions of the Win32 layer. Quillon's byte strings are in the
// ANSI code page on Windows; the system's wide (UTF-16) texts are converted
// to them here.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// The ANSI form of UTF-16 text, at most `max_bytes` bytes and never half a
// character; a character the code page lacks becomes its best fit or "?".
std::string WideToAnsi(std::wstring_view text, std::size_t max_bytes);

// The UTF-16 form of ANSI text.
std::wstring AnsiToWide(std::string_view text);

// The system's message for a Win32 error code ("Access is denied."), or
// "error N" when it has none.
std::string ErrorText(unsigned long error);

}  // namespace platform::win32
