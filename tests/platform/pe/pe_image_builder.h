// Builds small PE32+ images holding string tables, for the reader's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace texts::testing {

struct StringBlock {
  std::uint16_t block;                  // (low word of the ID >> 4) + 1
  std::uint16_t language;               // LANGID
  std::vector<std::u16string> strings;  // up to 16, slot order
};

// A PE image with one ".rsrc" section holding the given blocks.
std::string BuildPeImage(const std::vector<StringBlock>& blocks);

// A PE image whose ".rsrc" section (at RVA 0x1000) holds `rsrc` as it is.
std::string WrapResources(const std::string& rsrc);

// Little-endian writes into `out`, growing it as needed.
void Put16(std::string& out, std::size_t at, std::uint32_t value);
void Put32(std::string& out, std::size_t at, std::uint32_t value);

}  // namespace texts::testing
