// The string table: operator texts fetched by number from resource
// libraries named language code + group + ".DLL", loaded on first use and
// kept until the language changes or the table is closed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "config/error_text_source.h"
#include "host/language_selector.h"
#include "platform/platform.h"

namespace texts {

inline constexpr char kResourceFileNotFound[] = "Error: Resource File Not Found";

class StringTable : public host::LanguageSelector, public config::ErrorTextSource {
 public:
  explicit StringTable(platform::Platform& platform);
  ~StringTable() override;
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // Empties the library table (releasing what it held) and activates the
  // table; the language code is left alone.
  void InitStrings() override;
  // 0 reads "DefaultLanguage" under the key "Common" ("" means 1033) and
  // writes the locale used back. A new language unloads every library.
  // Raises AppError 5001 when "Common" cannot be opened, AppError 13 (type
  // mismatch) for a setting that is not a whole number and AppError 6
  // (overflow) for one beyond 32 bits. Always returns true otherwise.
  bool SetLanguage(std::int32_t& locale_id) override;
  // Unloads everything, forgets the language, deactivates the table.
  void CloseStrings();

  // The raw text of an ID (at most 1023 bytes, up to the first NUL), with
  // the group's fallback text for a missing ID and kResourceFileNotFound
  // for a missing library or group text; "" while inactive.
  std::string LoadText(std::int32_t id);
  // The library of the ID's group, loaded beside the program or else from
  // InstallDirectory + "Bin"; 0 when inactive or found in neither place.
  platform::LibraryHandle GetLibrary(std::int32_t id);
  // The handle of a loaded library by its exact name ("\ENU164000.DLL").
  platform::LibraryHandle FindLibrary(const std::string& name) const;
  void FreeLibraries();

  // LoadText with one leading "~" removed.
  std::string GetText(std::int32_t id);
  // The raw text with %0%.. filled from args (slot i = args[i]); "" while
  // inactive.
  std::string FormatText(std::int32_t id, const std::vector<std::string>& args = {});
  // The same for a braced list, FormatText(id, {a, b}); without it such a
  // call would be ambiguous with the one-argument form below.
  std::string FormatText(std::int32_t id, std::initializer_list<std::string> args) {
    return FormatText(id, std::vector<std::string>(args));
  }
  // config::ErrorTextSource: FormatText with one argument.
  std::string FormatText(std::int32_t id, const std::string& argument) override;

  // "" while inactive; "@n" gives LoadText(n); a one-character caption is
  // returned as is; anything else in square brackets.
  std::string ResolveCaption(const std::string& caption);

  bool active() const { return active_; }
  const std::string& language_code() const { return language_code_; }
  // Number of libraries currently loaded.
  int loaded_count() const { return static_cast<int>(libraries_.size()); }

 private:
  struct LoadedLibrary {
    platform::LibraryHandle handle = 0;
    std::string name;
  };
  platform::LibraryHandle LoadFromInstallDirectory(const std::string& file_name);

  platform::Platform& platform_;
  bool active_ = false;
  std::string language_code_;
  std::vector<LoadedLibrary> libraries_;
};

}  // namespace texts
