// The PE resource reader: headers, section table, the three levels of the
// resource directory (type, name, language) and the string blocks.
#include "platform/pe/pe_string_resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/pe/language_table.h"

namespace platform::pe {
namespace {

// Resource type ID of string tables (RT_STRING); only type entries with this ID are walked.
constexpr std::uint32_t kRtString = 6;
// Set in an entry's target, the target is a subdirectory rather than a data entry; set in its
// name, the name is a string offset rather than a numeric ID.
constexpr std::uint32_t kHighBit = 0x80000000u;
// Files declaring more sections are refused, which bounds the section table read.
constexpr std::size_t kMaxSections = 96;
// The highest block number: a string id's low 16 bits shifted right by 4 give at most 0xFFF, plus
// 1 gives 4096.
constexpr std::uint32_t kMaxBlock = 4096;  // (0xFFFF >> 4) + 1
// Directory entries read from one file at most: far more than the 4096
// string blocks with a few languages each that a real file can hold.
constexpr std::size_t kMaxEntries = 1 << 16;

// Bounds-checked little-endian reads of the image.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::size_t size() const { return bytes_.size(); }
  // Comparing count with size minus offset, after checking offset, cannot wrap around the way
  // offset + count could.
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  std::optional<std::uint16_t> U16(std::size_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    // Little-endian: bytes 0x34 0x12 read as 0x1234.
    return static_cast<std::uint16_t>(Byte(offset) | (Byte(offset + 1) << 8));
  }
  std::optional<std::uint32_t> U32(std::size_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(Byte(offset)) |
           (static_cast<std::uint32_t>(Byte(offset + 1)) << 8) |
           (static_cast<std::uint32_t>(Byte(offset + 2)) << 16) |
           (static_cast<std::uint32_t>(Byte(offset + 3)) << 24);
  }

 private:
  std::uint32_t Byte(std::size_t offset) const {
    return static_cast<unsigned char>(bytes_[offset]);
  }
  std::string_view bytes_;
};

struct Section {
  std::uint32_t virtual_address;
  std::uint32_t raw_size;
  std::uint32_t raw_pointer;
};

// Where `size` bytes at `rva` lie in the file, when they lie wholly inside
// one section's raw data and inside the file.
std::optional<std::size_t> RvaToOffset(const Reader& in, const std::vector<Section>& sections,
                                       std::uint32_t rva, std::size_t size) {
  // The first section holding the whole range wins. Example: rva 0x2010 in a section at 0x2000
  // with raw size 0x200 and raw pointer 0x600 gives delta 0x10 and offset 0x610.
  for (const Section& s : sections) {
    if (rva < s.virtual_address) continue;
    const std::size_t delta = rva - s.virtual_address;
    // Bytes past the section's raw data are refused; the subtraction form avoids overflow.
    if (delta >= s.raw_size || size > s.raw_size - delta) continue;
    const std::size_t offset = static_cast<std::size_t>(s.raw_pointer) + delta;
    if (in.Has(offset, size)) return offset;
  }
  return std::nullopt;
}

struct DirEntry {
  std::uint32_t name;
  std::uint32_t target;
};

// The entries of the directory at `dir` (relative to the resource root),
// or nothing when the directory does not fit the resource area or the
// entries read so far exceed `budget`: directories of a hostile file may
// point at one another so that a full walk would never end in time.
std::optional<std::vector<DirEntry>> ReadDirectory(const Reader& in, std::size_t root,
                                                   std::size_t area, std::uint32_t dir,
                                                   std::size_t& budget) {
  // A directory header is 16 bytes, with the named-entry count at +12 and the ID-entry count at
  // +14.
  if (dir > area || area - dir < 16) return std::nullopt;
  const auto named = in.U16(root + dir + 12);
  const auto ids = in.U16(root + dir + 14);
  if (!named || !ids) return std::nullopt;
  const std::size_t count = std::size_t{*named} + *ids;
  // Entries are 8 bytes each. Dividing rather than multiplying keeps the fit check from
  // overflowing, and the budget is shared by every directory of one parse.
  if ((area - dir - 16) / 8 < count || count > budget) return std::nullopt;
  budget -= count;
  std::vector<DirEntry> entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = root + dir + 16 + i * 8;
    // These reads cannot fail, because the check above kept every entry inside the area, and the
    // area ends inside the file.
    entries.push_back({*in.U32(at), *in.U32(at + 4)});
  }
  return entries;
}

void AppendUtf8(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t Utf8Length(std::uint32_t cp) {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

}  // namespace

// A trailing odd byte is ignored, since only whole 16-bit units are counted.
std::string Utf16ToUtf8(std::string_view utf16le, std::size_t max_bytes) {
  std::string out;
  const std::size_t units = utf16le.size() / 2;
  auto unit = [&](std::size_t i) -> std::uint32_t {
    return static_cast<unsigned char>(utf16le[2 * i]) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(utf16le[2 * i + 1])) << 8);
  };
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t cp = unit(i);
    // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    // out never grows past max_bytes, so the subtraction cannot wrap. The loop stops at the first
    // character that does not fit, even if later ones would.
    if (Utf8Length(cp) > max_bytes - out.size()) break;
    AppendUtf8(cp, out);
  }
  return out;
}

std::optional<StringResources> StringResources::Parse(std::string image,
                                                      std::uint16_t preferred_language) {
  const Reader in(image);
  // The DOS header is 0x40 bytes, and the offset of the PE signature sits at 0x3C.
  if (in.size() < 0x40 || image[0] != 'M' || image[1] != 'Z') return std::nullopt;
  const std::size_t pe = *in.U32(0x3C);
  // 24 bytes: the 4-byte signature and the 20-byte COFF header, which the two U16 reads below rely
  // on.
  if (!in.Has(pe, 24) || image.compare(pe, 4, std::string_view("PE\0\0", 4)) != 0) {
    return std::nullopt;
  }
  const std::size_t coff = pe + 4;
  const std::size_t section_count = *in.U16(coff + 2);
  const std::size_t optional_size = *in.U16(coff + 16);
  const std::size_t opt = coff + 20;
  const auto magic = in.U16(opt);
  if (!magic || !in.Has(opt, optional_size)) return std::nullopt;
  std::size_t count_at = 0;
  // 0x10B marks a 32-bit optional header and 0x20B a 64-bit one; the data-directory count sits at
  // 92 or 108.
  if (*magic == 0x10B) {
    count_at = 92;
  } else if (*magic == 0x20B) {
    count_at = 108;
  } else {
    return std::nullopt;
  }
  const auto dir_count = in.U32(opt + count_at);
  // Data directories of 8 bytes each follow the count, and the resource directory is index 2, so
  // at least 3 must exist inside the optional header.
  const std::size_t resource_dir = opt + count_at + 4 + 2 * 8;
  if (!dir_count || *dir_count < 3 || resource_dir + 8 > opt + optional_size) {
    return std::nullopt;
  }
  const std::uint32_t resource_rva = *in.U32(resource_dir);
  // Section headers are 40 bytes, with the virtual address at +12, the raw size at +16 and the raw
  // pointer at +20.
  if (section_count == 0 || section_count > kMaxSections ||
      !in.Has(opt + optional_size, section_count * 40)) {
    return std::nullopt;
  }
  std::vector<Section> sections;
  for (std::size_t i = 0; i < section_count; ++i) {
    const std::size_t at = opt + optional_size + i * 40;
    sections.push_back({*in.U32(at + 12), *in.U32(at + 16), *in.U32(at + 20)});
  }
  // The resource area runs from its root to the end of its section's data.
  std::size_t root = 0;
  std::size_t area = 0;
  // The first section whose raw data holds the resource RVA gives the root, and the area is
  // clipped to the file's end.
  for (const Section& s : sections) {
    if (resource_rva < s.virtual_address || resource_rva - s.virtual_address >= s.raw_size) {
      continue;
    }
    const std::size_t delta = resource_rva - s.virtual_address;
    root = std::size_t{s.raw_pointer} + delta;
    if (root >= in.size()) return std::nullopt;
    area = std::min<std::size_t>(s.raw_size - delta, in.size() - root);
    break;
  }
  // Zero here means no section holds the resource RVA.
  if (area == 0) return std::nullopt;

  std::size_t budget = kMaxEntries;
  const auto types = ReadDirectory(in, root, area, 0, budget);
  if (!types) return std::nullopt;
  StringResources result;
  for (const DirEntry& type : *types) {
    // Named types never match, because their high bit makes the name differ from 6.
    if (type.name != kRtString || !(type.target & kHighBit)) continue;
    const auto names = ReadDirectory(in, root, area, type.target & ~kHighBit, budget);
    // An unreadable directory refuses the whole file, while unusable single entries are only
    // skipped.
    if (!names) return std::nullopt;
    for (const DirEntry& name : *names) {
      // Named blocks, block 0 and blocks past 4096 cannot be reached by any id, so they are
      // skipped.
      if ((name.name & kHighBit) || name.name == 0 || name.name > kMaxBlock ||
          !(name.target & kHighBit)) {
        continue;
      }
      const auto languages = ReadDirectory(in, root, area, name.target & ~kHighBit, budget);
      if (!languages) return std::nullopt;
      std::optional<Span> chosen;
      for (const DirEntry& language : *languages) {
        if (language.target & kHighBit) continue;
        const std::uint32_t entry = language.target;
        // A data entry is 16 bytes: the data's RVA, then its size.
        if (entry > area || area - entry < 16) continue;
        const std::uint32_t data_rva = *in.U32(root + entry);
        const std::uint32_t data_size = *in.U32(root + entry + 4);
        const auto offset = RvaToOffset(in, sections, data_rva, data_size);
        if (!offset) continue;
        // Example: entries 1033 then 1031 with 1031 preferred; 1033 is kept first, then replaced
        // by 1031, and the loop stops.
        const bool preferred =
            !(language.name & kHighBit) && (language.name & 0xFFFF) == preferred_language;
        if (!chosen || preferred) chosen = Span{*offset, data_size};
        if (preferred) break;
      }
      // If a block number appears twice, the later entry overwrites the earlier one.
      if (chosen) result.blocks_[static_cast<std::uint16_t>(name.name)] = *chosen;
    }
  }
  // The spans are offsets into this image, and copies of the result share it.
  result.image_ = std::make_shared<const std::string>(std::move(image));
  return result;
}

int StringResources::LoadString(std::uint32_t id, std::string& text, int buffer_size) const {
  text.clear();
  // A buffer of 1 leaves room only for the terminator, so nothing is copied.
  if (buffer_size <= 1) return 0;
  const std::uint32_t low = id & 0xFFFF;
  // Example: id 0x1234 has block 0x123 + 1 = 0x124 and slot 4.
  const auto block = blocks_.find(static_cast<std::uint16_t>((low >> 4) + 1));
  if (block == blocks_.end()) return 0;
  const Reader in(*image_);
  std::size_t at = block->second.offset;
  const std::size_t end = block->second.offset + block->second.size;
  // Each slot is a 16-bit length in UTF-16 units followed by that many units; the slots before the
  // wanted one are skipped in order.
  for (std::uint32_t slot = 0;; ++slot) {
    // A block that ends before the wanted slot reads as an absent string.
    if (at + 2 > end) return 0;
    const std::size_t length = std::size_t{*in.U16(at)} * 2;
    at += 2;
    if (length > end - at) return 0;
    if (slot == (low & 15)) {
      text = Utf16ToUtf8(std::string_view(*image_).substr(at, length),
                         static_cast<std::size_t>(buffer_size - 1));
      // The count is of UTF-8 bytes, not UTF-16 units.
      return static_cast<int>(text.size());
    }
    at += length;
  }
}

std::optional<StringResources> LoadStringResourceFile(const std::string& path,
                                                      std::size_t max_size) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, error);
  // The size is checked before anything is allocated for the file.
  if (error || size > max_size) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string image(static_cast<std::size_t>(size), '\0');
  if (!file.read(image.data(), static_cast<std::streamsize>(image.size()))) return std::nullopt;

  const std::size_t slash = path.find_last_of("/\\");
  // The first three characters of the file name, in upper case: "deu164000.dll" gives "DEU", which
  // is locale 1031.
  std::string code = path.substr(slash == std::string::npos ? 0 : slash + 1, 3);
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto locale = LocaleOfCode(code);
  const std::uint16_t language =
      locale && *locale > 0 ? static_cast<std::uint16_t>(*locale & 0xFFFF) : 0;
  return StringResources::Parse(std::move(image), language);
}

}  // namespace platform::pe
