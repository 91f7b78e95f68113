// The encodings a hive file is found in, and the text conversions between
// them. In the tree every text is UTF-8, Quillon's single-byte text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::hive {

enum class Encoding {
  kUtf8,          // no byte order mark: what Quillon writes for a new hive
  kUtf8WithMark,  // EF BB BF first
  kUtf16,         // UTF-16 little endian with FF FE first, as the registry editor writes
};

// The encoding of a hive file's bytes, judged by its byte order mark.
Encoding EncodingOf(std::string_view bytes);

// The UTF-16LE form of UTF-8 text; nothing when `utf8` is not well-formed
// UTF-8 (so that every text converted reads back the same).
std::optional<std::string> Utf8ToUtf16(std::string_view utf8);

// The UTF-8 form of UTF-16LE text; nothing for an odd number of bytes or an
// unpaired surrogate.
std::optional<std::string> Utf16ToUtf8Strict(std::string_view utf16le);

}  // namespace platform::hive
