// The shipped string tables read by Windows itself (LoadLibraryExA as a data
// file, LoadStringW) give the same texts as Quillon's own PE reader, which
// the POSIX build uses: every ID of every library, in the ANSI code page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/pe/pe_string_resources.h"
#include "platform/system_platform.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

class NoOperator : public OperatorChannel {
 public:
  void Show(const std::string&) override {}
  std::optional<std::string> Ask(const std::string&, AnswerKind, const std::string&) override {
    return std::nullopt;
  }
};

// The reader's UTF-8 text as the program's byte string on Windows.
std::string Ansi(const std::string& utf8) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return win32::WideToAnsi(wide, 1u << 20);
}

TEST(Win32StringTablesTest, LoadStringWGivesTheTextsOfTheOwnReader) {
  NoOperator channel;
  const auto system =
      MakeSystemPlatform(channel, {"", false, QUILLON_BIN_DIR, DialogStyle::kConsole});
  int libraries = 0, compared = 0, non_ascii = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QUILLON_BIN_DIR)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".DLL" || name.size() != 13) continue;
    SCOPED_TRACE(name);
    ++libraries;
    const auto own = pe::LoadStringResourceFile(entry.path().string());
    ASSERT_TRUE(own.has_value());
    const LibraryHandle library = system->LoadLibrary(entry.path().string());
    ASSERT_NE(library, 0u);
    const std::uint32_t group = static_cast<std::uint32_t>(std::stoul(name.substr(3, 6)));
    for (std::uint32_t id = group; id < group + 1000; ++id) {
      std::string expected, text;
      own->LoadString(id, expected, 1024);
      system->LoadString(library, id, text, 1024);
      ASSERT_EQ(text, Ansi(expected)) << "ID " << id;
      if (!expected.empty()) ++compared;
      if (expected != text) ++non_ascii;
    }
    // A short buffer cuts the text as the own reader does, never inside a
    // character.
    std::string whole, cut;
    own->LoadString(group + 1, whole, 1024);
    const int copied = system->LoadString(library, group + 1, cut, 6);
    EXPECT_EQ(copied, static_cast<int>(cut.size()));
    EXPECT_LE(cut.size(), 5u);
    EXPECT_EQ(cut, Ansi(whole).substr(0, cut.size()));
    system->FreeLibrary(library);
  }
  EXPECT_GE(libraries, 4);
  EXPECT_GT(compared, 100);
  // The German tables hold umlauts: the conversion was really exercised.
  EXPECT_GT(non_ascii, 0);
}

TEST(Win32StringTablesTest, ALibraryThatIsMissingOrNoImageDoesNotLoad) {
  NoOperator channel;
  const auto system =
      MakeSystemPlatform(channel, {"", false, QUILLON_BIN_DIR, DialogStyle::kConsole});
  EXPECT_EQ(system->LoadLibrary(std::string(QUILLON_BIN_DIR) + "/XYZ999000.DLL"), 0u);
  const std::string not_image = ::testing::TempDir() + "quillon-not-a-library.DLL";
  { std::ofstream(not_image) << "MZ but nothing else"; }
  EXPECT_EQ(system->LoadLibrary(not_image), 0u);
  std::string text = "old";
  EXPECT_EQ(system->LoadString(0, 164001, text, 100), 0);
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace platform
