// Conversions between UTF-8 and UTF-16LE, strict in both directions.
#include "platform/hive/hive_encoding.h"

#include <cstdint>

#include "platform/pe/pe_string_resources.h"

namespace platform::hive {

namespace {

// Writes one 16-bit unit little endian, low byte first: 0x20AC gives AC then 20.
void AppendUnit(std::uint32_t unit, std::string& out) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

}  // namespace

Encoding EncodingOf(std::string_view bytes) {
  // Only the byte order mark is examined, and text with neither FF FE nor EF BB BF counts as plain
  // UTF-8, including empty input.
  if (bytes.substr(0, 2) == "\xFF\xFE") return Encoding::kUtf16;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return Encoding::kUtf8WithMark;
  return Encoding::kUtf8;
}

std::optional<std::string> Utf8ToUtf16(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() * 2);
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a
    // continuation byte or F8 and above as lead gives 0 and fails.
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || i + length > utf8.size()) return std::nullopt;
    // Masking with 0x7F >> length keeps the lead's payload bits: 0x1F for two bytes, 0x0F for
    // three, 0x07 for four.
    std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // kSmallest holds the least code point each length may carry, so C0 80, a zero in two bytes,
    // is refused as overlong.
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return std::nullopt;  // overlong, beyond Unicode, or a surrogate
    }
    // U+1F600 minus 0x10000 is 0xF600; its top ten bits 0x3D give 0xD83D and its low ten bits
    // 0x200 give 0xDE00.
    if (cp >= 0x10000) {
      AppendUnit(0xD800 + ((cp - 0x10000) >> 10), out);
      AppendUnit(0xDC00 + ((cp - 0x10000) & 0x3FF), out);
    } else {
      AppendUnit(cp, out);
    }
    i += length;
  }
  return out;
}

std::optional<std::string> Utf16ToUtf8Strict(std::string_view utf16le) {
  if (utf16le.size() % 2 != 0) return std::nullopt;
  const std::size_t units = utf16le.size() / 2;
  // The high byte of unit i comes second in little endian: D8 to DB there marks a high surrogate,
  // DC to DF a low one.
  auto surrogate = [&](std::size_t i) -> int {  // 1 high, 2 low, 0 none
    const auto high_byte = static_cast<unsigned char>(utf16le[2 * i + 1]);
    return (high_byte & 0xFC) == 0xD8 ? 1 : (high_byte & 0xFC) == 0xDC ? 2 : 0;
  };
  for (std::size_t i = 0; i < units; ++i) {
    const int kind = surrogate(i);
    // A low surrogate with no high one before it fails, and a high one needs a low one next, which
    // ++i consumes so it is not checked again.
    if (kind == 2 || (kind == 1 && (i + 1 == units || surrogate(++i) != 2))) return std::nullopt;
  }
  // The checked input is converted with a limit of three output bytes per input unit.
  return pe::Utf16ToUtf8(utf16le, utf16le.size() / 2 * 3);
}

}  // namespace platform::hive
