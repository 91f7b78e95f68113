/*
 * Converts through UTF-16. ProgramText widens from UTF-8 and narrows to the ANSI code page.
 * CharacterCount widens from that code page and counts the UTF-16 units that are not low
 * surrogates, so a surrogate pair counts as one character.
 */
#include <windows.h>

#include "support/program_text.h"

namespace test_support {

namespace {

std::wstring Wide(const std::string& text, UINT code_page) {
  // The first call, with no buffer, only measures the length; if it gives 0 (failure or empty
  // input), the result is an empty string and the second call is skipped.
  const int n =
      MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  }
  return wide;
}

}  // namespace

std::string ProgramText(const std::string& utf8) {
  const std::wstring wide = Wide(utf8, CP_UTF8);
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                        nullptr, nullptr);
  }
  return text;
}

std::size_t CharacterCount(const std::string& text) {
  std::size_t n = 0;
  for (wchar_t c : Wide(text, CP_ACP)) n += !IS_LOW_SURROGATE(c);
  return n;
}

}  // namespace test_support
