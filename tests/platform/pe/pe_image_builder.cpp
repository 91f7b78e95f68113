// The PE image builder: headers, one section, a three-level resource tree.
#include "pe_image_builder.h"

#include <map>

namespace texts::testing {
// Writes the low 16 bits little-endian at `at`, zero-padding a shorter string first; so Put16(out,
// out.size(), v) appends two bytes.
void Put16(std::string& out, std::size_t at, std::uint32_t value) {
  if (out.size() < at + 2) out.resize(at + 2, '\0');
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::size_t at, std::uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}

std::string BuildPeImage(const std::vector<StringBlock>& blocks) {
  // Must match WrapResources' section RVA, because data entries store this base plus their offset
  // inside the section.
  constexpr std::uint32_t kSectionRva = 0x1000;

  // Resource area: root, name directory, one language directory per block
  // name, data entries, then the string data.
  std::map<std::uint16_t, std::vector<const StringBlock*>> by_name;
  // The map orders names ascending; blocks that share a name become languages of one directory.
  for (const StringBlock& b : blocks) by_name[b.block].push_back(&b);
  std::string rsrc;
  std::size_t at = 0;
  // A directory is 16 bytes with its ID-entry count at offset 14, followed by 8-byte entries; the
  // root's single entry, ID 6 (string tables), has the high bit set to mark a subdirectory at 24.
  Put16(rsrc, 14, 1);  // root: one ID entry
  Put32(rsrc, 16, 6);
  Put32(rsrc, 20, 0x80000000u | 24);
  at = 24;
  const std::size_t names_dir = at;
  Put16(rsrc, names_dir + 14, static_cast<std::uint32_t>(by_name.size()));
  // For SampleBlocks: names 1 and 2059 make this directory 32 bytes, so `at` = 56; name 1's
  // language directory fills 56–79 and 2059's fills 80–111, so data entries start at 112.
  at += 16 + 8 * by_name.size();
  std::vector<std::pair<std::size_t, const StringBlock*>> data_entries;
  std::size_t n = 0;
  for (const auto& [name, list] : by_name) {
    Put32(rsrc, names_dir + 16 + 8 * n, name);
    Put32(rsrc, names_dir + 20 + 8 * n, 0x80000000u | static_cast<std::uint32_t>(at));
    const std::size_t lang_dir = at;
    Put16(rsrc, lang_dir + 14, static_cast<std::uint32_t>(list.size()));
    at += 16 + 8 * list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
      Put32(rsrc, lang_dir + 16 + 8 * i, list[i]->language);
      data_entries.emplace_back(lang_dir + 20 + 8 * i, list[i]);
    }
    ++n;
  }
  for (auto& [pointer, block] : data_entries) {
    Put32(rsrc, pointer, static_cast<std::uint32_t>(at));  // the entry lies at `at`
    const std::size_t entry = at;
    at += 16;
    std::string data;
    for (std::size_t slot = 0; slot < 16; ++slot) {
      // All 16 slots are written as a count followed by that many UTF-16 units; missing slots get
      // count 0 and extra strings are dropped.
      const std::u16string s = slot < block->strings.size() ? block->strings[slot] : u"";
      Put16(data, data.size(), static_cast<std::uint32_t>(s.size()));
      for (char16_t c : s) Put16(data, data.size(), c);
    }
    Put32(rsrc, entry, kSectionRva + static_cast<std::uint32_t>(at));
    Put32(rsrc, entry + 4, static_cast<std::uint32_t>(data.size()));
    // Pads past the 16-byte data entry, whose last 8 bytes were never written, so the strings
    // follow it directly.
    rsrc.resize(at);
    rsrc += data;
    at = rsrc.size();
  }

  return WrapResources(rsrc);
}

std::string WrapResources(const std::string& rsrc) {
  constexpr std::uint32_t kSectionRva = 0x1000;
  constexpr std::size_t kRawPointer = 0x200;
  std::string image(kRawPointer, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  Put32(image, 0x3C, 0x40);
  image.replace(0x40, 4, std::string("PE\0\0", 4));
  const std::size_t coff = 0x44;
  Put16(image, coff, 0x8664);
  Put16(image, coff + 2, 1);     // one section
  Put16(image, coff + 16, 240);  // optional header size (PE32+)
  const std::size_t opt = coff + 20;
  Put16(image, opt, 0x20B);
  Put32(image, opt + 108, 16);                // data directories
  Put32(image, opt + 112 + 16, kSectionRva);  // resource directory
  Put32(image, opt + 112 + 20, static_cast<std::uint32_t>(rsrc.size()));
  // Section header at 0x148, ending at 0x170, inside the first 0x200 bytes.
  const std::size_t section = opt + 240;
  image.replace(section, 5, ".rsrc");
  Put32(image, section + 8, static_cast<std::uint32_t>(rsrc.size()));
  Put32(image, section + 12, kSectionRva);
  Put32(image, section + 16, static_cast<std::uint32_t>(rsrc.size()));
  Put32(image, section + 20, kRawPointer);
  // Keeps the headers exactly kRawPointer bytes, so `rsrc` lands at the raw-data pointer.
  image.resize(kRawPointer);
  return image + rsrc;
}

}  // namespace texts::testing
