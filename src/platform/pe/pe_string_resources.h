// Reads the string tables (RT_STRING resources) of a Windows PE file held
// in memory. Every read is bounds-checked: a truncated, corrupt or hostile
// file is refused or reads as absent strings, never read out of bounds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::pe {

class StringResources {
 public:
  // Parses the resource directory of `image` (the whole file). Where a
  // string block exists in several languages, the one of
  // `preferred_language` (a LANGID, 0 for none) is used, else the first.
  // Nothing when the file is not a PE image with a readable resource
  // directory.
  static std::optional<StringResources> Parse(std::string image,
                                              std::uint16_t preferred_language = 0);

  // LoadString semantics: string `id` (by its low 16 bits: block
  // (low >> 4) + 1, slot low & 15) converted from UTF-16 to UTF-8, at most
  // `buffer_size - 1` bytes and never half a character. Returns the number
  // of bytes copied into `text`; 0 (and "" in `text`) when absent or empty.
  int LoadString(std::uint32_t id, std::string& text, int buffer_size) const;

  // Number of string blocks found.
  std::size_t block_count() const { return blocks_.size(); }

 private:
  struct Span {
    std::size_t offset = 0;
    std::size_t size = 0;
  };
  StringResources() = default;

  std::shared_ptr<const std::string> image_;
  std::map<std::uint16_t, Span> blocks_;  // block number -> bytes in image_
};

// Reads a PE file and parses it; the language preferred is that of the
// file name's three-letter code ("DEU164000.DLL": German). Nothing when the
// file cannot be read, is larger than `max_size` or is no PE image.
std::optional<StringResources> LoadStringResourceFile(const std::string& path,
                                                      std::size_t max_size = 64u << 20);

// The UTF-8 form of UTF-16LE text, an unpaired surrogate becoming U+FFFD;
// at most `max_bytes` bytes, never cutting a character.
std::string Utf16ToUtf8(std::string_view utf16le, std::size_t max_bytes);

}  // namespace platform::pe
