// The PE string-resource reader on images built in the test, including
// truncated and corrupted ones.
#include "platform/pe/pe_string_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "pe_image_builder.h"

namespace texts {
namespace {

using platform::pe::StringResources;
using testing::BuildPeImage;
using testing::StringBlock;

constexpr std::uint16_t kEnglish = 0x0409;
constexpr std::uint16_t kGerman = 0x0407;

// Block of ID 164001: low word 32929, block 2059, slot 1.
std::vector<StringBlock> SampleBlocks() {
  return {
      {2059,
       kEnglish,
       {u"", u"plain", u"Gr\u00f6\u00dfe \u20ac \U0001D11E", std::u16string(u"a\0b", 3)}},
      {2059, kGerman, {u"", u"deutsch"}},
      {1, kEnglish, {u"zero", std::u16string(1, char16_t{0xD800}) + u"x"}},
  };
}

std::string Load(const StringResources& r, std::uint32_t id, int size = 1024) {
  std::string text = "garbage";
  const int n = r.LoadString(id, text, size);
  EXPECT_EQ(n, static_cast<int>(text.size()));
  return text;
}

TEST(PeStringResourcesTest, ReadsStringsByLowWord) {
  const auto r = StringResources::Parse(BuildPeImage(SampleBlocks()));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->block_count(), 2u);
  EXPECT_EQ(Load(*r, 164001), "plain");
  EXPECT_EQ(Load(*r, 32929), "plain");  // the same low word
  EXPECT_EQ(Load(*r, 164002),
            "Gr\xC3\xB6\xC3\x9F"
            "e \xE2\x82\xAC \xF0\x9D\x84\x9E");
  EXPECT_EQ(Load(*r, 164003), std::string("a\0b", 3));  // NUL kept, counted
  EXPECT_EQ(Load(*r, 0), "zero");
  EXPECT_EQ(Load(*r, 1), "\xEF\xBF\xBDx");  // unpaired surrogate
  EXPECT_EQ(Load(*r, 164000), "");          // empty slot: absent
  EXPECT_EQ(Load(*r, 164015), "");          // slot past the strings
  EXPECT_EQ(Load(*r, 164100), "");          // no such block
}

TEST(PeStringResourcesTest, PrefersTheTablesOwnLanguage) {
  const std::string image = BuildPeImage(SampleBlocks());
  EXPECT_EQ(Load(*StringResources::Parse(image, kGerman), 164001), "deutsch");
  EXPECT_EQ(Load(*StringResources::Parse(image, kEnglish), 164001), "plain");
  EXPECT_EQ(Load(*StringResources::Parse(image, 0x040C), 164001), "plain");  // first
}

TEST(PeStringResourcesTest, CutsAtTheBufferWithoutSplittingCharacters) {
  std::u16string umlauts(600, u'\u00e4');  // 1200 bytes in UTF-8
  const auto r = StringResources::Parse(
      BuildPeImage({{1, kEnglish, {std::u16string(2000, u'x'), umlauts, u"\U0001D11E"}}}));
  ASSERT_TRUE(r);
  EXPECT_EQ(Load(*r, 0), std::string(1023, 'x'));
  const std::string cut = Load(*r, 1);
  EXPECT_EQ(cut.size(), 1022u);
  EXPECT_EQ(cut.substr(1020), "\xC3\xA4");
  EXPECT_EQ(Load(*r, 2, 4), "");  // a 4-byte character does not fit in 3
  EXPECT_EQ(Load(*r, 2, 5), "\xF0\x9D\x84\x9E");
  EXPECT_EQ(Load(*r, 0, 1), "");
  EXPECT_EQ(Load(*r, 0, 0), "");
  EXPECT_EQ(Load(*r, 0, -5), "");
}

TEST(PeStringResourcesTest, RefusesWhatIsNoPeImage) {
  const std::string image = BuildPeImage(SampleBlocks());
  std::string not_mz = image;
  not_mz[0] = 'X';
  std::string not_pe = image;
  not_pe[0x41] = 'X';
  std::string far_header = image;
  far_header[0x3F] = '\x7F';  // e_lfanew beyond the file
  for (const std::string& bad : {std::string(), std::string("MZ"), not_mz, not_pe, far_header}) {
    EXPECT_FALSE(StringResources::Parse(bad));
  }
}

// Every prefix of a valid image, and many randomly damaged copies, parse or
// are refused without reading out of bounds (checked under AddressSanitizer).
TEST(PeStringResourcesTest, SurvivesTruncatedAndCorruptedImages) {
  const std::string image = BuildPeImage(SampleBlocks());
  const std::uint32_t ids[] = {164001, 164002, 164003, 0, 1, 5, 65535};
  auto probe = [&](const std::string& bytes) {
    const auto r = StringResources::Parse(bytes, kGerman);
    if (!r) return;
    for (std::uint32_t id : ids) {
      std::string text;
      const int n = r->LoadString(id, text, 1024);
      EXPECT_EQ(n, static_cast<int>(text.size()));
      EXPECT_LT(n, 1024);
    }
  };
  for (std::size_t size = 0; size < image.size(); ++size) probe(image.substr(0, size));

  std::mt19937 random(20261213);
  for (int round = 0; round < 4000; ++round) {
    std::string damaged = image;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) {
      // Mostly the headers and the resource tree, where offsets live.
      const std::size_t limit = random() % 2 ? 0x300 : damaged.size();
      damaged[random() % limit] = static_cast<char>(random());
    }
    probe(damaged);
  }
}

// 20000 block entries that all lead to one directory of 20000 languages:
// walking it all would take hundreds of millions of steps, so it is refused.
TEST(PeStringResourcesTest, RefusesDirectoriesTooLargeToWalk) {
  constexpr std::uint32_t kCount = 20000;
  constexpr std::uint32_t kNames = 24;
  constexpr std::uint32_t kLanguages = kNames + 16 + 8 * kCount;
  std::string rsrc;
  testing::Put16(rsrc, 14, 1);
  testing::Put32(rsrc, 16, 6);
  testing::Put32(rsrc, 20, 0x80000000u | kNames);
  testing::Put16(rsrc, kNames + 14, kCount);
  testing::Put16(rsrc, kLanguages + 14, kCount);
  for (std::uint32_t i = 0; i < kCount; ++i) {
    testing::Put32(rsrc, kNames + 16 + 8 * i, 1 + i % 4096);
    testing::Put32(rsrc, kNames + 20 + 8 * i, 0x80000000u | kLanguages);
    testing::Put32(rsrc, kLanguages + 16 + 8 * i, i);
    testing::Put32(rsrc, kLanguages + 20 + 8 * i, 0x7FFFFFF0u);  // no data entry there
  }
  EXPECT_FALSE(StringResources::Parse(testing::WrapResources(rsrc)));
}

TEST(PeStringResourcesTest, LoadsFilesAndPrefersTheLanguageOfTheName) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("quillon_pe_test_" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(folder);
  const std::string image = BuildPeImage(SampleBlocks());
  for (const char* name : {"DEU164000.DLL", "ENU164000.DLL", "XYZ164000.DLL"}) {
    std::ofstream(folder / name, std::ios::binary) << image;
  }
  auto load = [&](const char* name) {
    return platform::pe::LoadStringResourceFile((folder / name).string());
  };
  EXPECT_EQ(Load(*load("DEU164000.DLL"), 164001), "deutsch");
  EXPECT_EQ(Load(*load("ENU164000.DLL"), 164001), "plain");
  EXPECT_EQ(Load(*load("XYZ164000.DLL"), 164001), "plain");
  EXPECT_FALSE(load("missing.DLL"));
  EXPECT_FALSE(platform::pe::LoadStringResourceFile(folder.string()));  // a folder
  EXPECT_FALSE(platform::pe::LoadStringResourceFile((folder / "DEU164000.DLL").string(), 100));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace texts
