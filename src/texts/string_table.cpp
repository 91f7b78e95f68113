// The string table: library naming and search, text fetch and fallbacks.
#include "texts/string_table.h"

#include <charconv>

#include "common/app_error.h"
#include "config/locale_setting.h"
#include "config/reg_entry.h"
#include "texts/message_format.h"
#include "texts/number_format.h"

namespace texts {
namespace {

constexpr int kTextBuffer = 1024;
constexpr std::int32_t kErrTypeMismatch = 13;
constexpr char kCommonKey[] = "Common";

// folder + file, joined with the separator the folder itself uses, so that
// "C:\Quillon" gives "C:\Quillon\ENU164000.DLL" and "/opt/quillon" gives
// "/opt/quillon/ENU164000.DLL".
std::string JoinPath(const std::string& folder, const std::string& file) {
  // Only a folder that has backslashes and no forward slash is joined with '\'. A mixed folder, or
  // one without any separator such as "Data", gets '/'.
  const bool windows =
      folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
  const char separator = windows ? '\\' : '/';
  if (!folder.empty() && folder.back() == separator) return folder + file;
  return folder + separator + file;
}

// The locale ID of a "DefaultLanguage" setting, converted as a whole number
// ("1031", " 1031 ", "1031.0"). Anything else fails as a conversion of the
// setting.
std::int32_t ToLocaleId(const std::string& setting) {
  std::int32_t value = 0;
  const std::string source = "StringTable.SetLanguage";
  // Each of the three results of ParseWholeNumber is handled. kNotANumber leaves the switch and
  // reaches the type-mismatch error below it.
  switch (config::ParseWholeNumber(setting, value)) {
    case config::NumberStatus::kNumber:
      return value;
    case config::NumberStatus::kOverflow:
      throw common::AppError(common::kErrOverflow, source,
                             "Overflow: DefaultLanguage \"" + setting + "\" is not a locale ID");
    case config::NumberStatus::kNotANumber:
      break;
  }
  throw common::AppError(kErrTypeMismatch, source,
                         "Type mismatch: DefaultLanguage \"" + setting + "\" is not a number");
}

}  // namespace

StringTable::StringTable(platform::Platform& platform) : platform_(platform) {}

StringTable::~StringTable() {
  // Every handle still held is freed through platform_, so the referenced platform must outlive
  // the table.
  for (const LoadedLibrary& library : libraries_) platform_.FreeLibrary(library.handle);
}

void StringTable::InitStrings() {
  // Libraries still loaded are released rather than forgotten.
  for (const LoadedLibrary& library : libraries_) platform_.FreeLibrary(library.handle);
  libraries_.clear();
  // The table is made active again with the language code it already had.
  active_ = true;
}

bool StringTable::SetLanguage(std::int32_t& locale_id) {
  // Zero asks for the default language: the DefaultLanguage setting under Common, or 1033 when
  // that setting is empty. The ID chosen is written back through the reference.
  if (locale_id == 0) {
    config::RegEntry entry(platform_.registry(), this);
    entry.OpenKey(kCommonKey);
    std::string setting = entry.GetString("DefaultLanguage");
    if (setting.empty()) setting = "1033";
    locale_id = ToLocaleId(setting);
  }
  const std::string code = LanguageCode(locale_id);
  // Libraries are named by language code, so they are freed only when the code changes. A
  // different locale that maps to the same code keeps them.
  if (code != language_code_) {
    FreeLibraries();
    language_code_ = code;
    active_ = true;
  }
  return true;
}

void StringTable::CloseStrings() {
  FreeLibraries();
  // With the code cleared, the next SetLanguage frees and switches even for the same locale.
  language_code_.clear();
  active_ = false;
}

std::string StringTable::LoadText(std::int32_t id) {
  if (!active_) return "";
  const platform::LibraryHandle library = GetLibrary(id);
  if (library == 0) return kResourceFileNotFound;
  std::string text;
  const int copied =
      platform_.LoadString(library, static_cast<std::uint32_t>(id), text, kTextBuffer);
  if (copied > 0) {
    // The copied count bounds the text, and anything from an embedded NUL onward is cut off.
    text.resize(std::min(text.size(), static_cast<std::size_t>(copied)));
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
  }
  // When the ID has no text, the text of its group's base ID is fetched with the ID as %0%. For
  // example, 164123 falls back to text 164000 with "164123" put in. A missing base ID gives the
  // not-found text, which ends the fallback there.
  if (id % 1000 != 0) return FormatText(GroupId(id), {std::to_string(id)});
  return kResourceFileNotFound;
}

platform::LibraryHandle StringTable::GetLibrary(std::int32_t id) {
  if (!active_) return 0;
  // The file name is the language code, the five-digit group and ".DLL": ID 164123 with code "ENU"
  // gives "ENU164000.DLL".
  const std::string file = language_code_ + FormatNumber(GroupId(id), "00000", '.') + ".DLL";
  const std::string name = "\\" + file;
  if (const platform::LibraryHandle found = FindLibrary(name)) return found;
  // The application folder is tried first, then the Bin folder under the install directory. Only a
  // load that succeeds is remembered, so a missing file is searched for again on every call.
  platform::LibraryHandle handle = platform_.LoadLibrary(JoinPath(platform_.AppFolder(), file));
  if (handle == 0) handle = LoadFromInstallDirectory(file);
  if (handle != 0) libraries_.push_back({handle, name});
  return handle;
}

platform::LibraryHandle StringTable::LoadFromInstallDirectory(const std::string& file) {
  // No error text source here: describing a failure to open "Common" would
  // fetch a text, which would come back to this very search.
  config::RegEntry entry(platform_.registry());
  try {
    entry.OpenKey(kCommonKey);
  } catch (const common::AppError&) {
    // Without the Common key there is no install directory to try, so the search ends as not
    // found.
    return 0;
  }
  const std::string install = entry.GetString("InstallDirectory");
  return platform_.LoadLibrary(JoinPath(JoinPath(install, "Bin"), file));
}

platform::LibraryHandle StringTable::FindLibrary(const std::string& name) const {
  for (const LoadedLibrary& library : libraries_) {
    if (library.name == name) return library.handle;
  }
  return 0;
}

void StringTable::FreeLibraries() {
  // While the table is inactive, nothing is freed and the list is kept as it is.
  if (!active_) return;
  for (const LoadedLibrary& library : libraries_) platform_.FreeLibrary(library.handle);
  libraries_.clear();
}

std::string StringTable::GetText(std::int32_t id) {
  std::string text = LoadText(id);
  // One leading '~' is removed here only. LoadText and FormatText return it unchanged.
  if (!text.empty() && text.front() == '~') text.erase(0, 1);
  return text;
}

std::string StringTable::FormatText(std::int32_t id, const std::vector<std::string>& args) {
  if (!active_) return "";
  ArgSlots slots;
  // Argument i fills %i%, and arguments past the tenth are ignored.
  for (std::size_t i = 0; i < args.size() && i < slots.size(); ++i) slots[i] = args[i];
  return ApplyArgs(LoadText(id), slots);
}

std::string StringTable::FormatText(std::int32_t id, const std::string& argument) {
  return FormatText(id, std::vector<std::string>{argument});
}

std::string StringTable::ResolveCaption(const std::string& caption) {
  if (!active_) return "";
  if (!caption.empty() && caption.front() == '@') {
    std::int32_t id = 0;
    // The digits after '@' give the ID, and any characters after them are ignored. With no digits,
    // id stays 0.
    std::from_chars(caption.data() + 1, caption.data() + caption.size(), id);
    return LoadText(id);
  }
  // A one-character caption is returned as it is. Any other caption, including an empty one, is
  // bracketed: "Start" gives "[Start]".
  if (caption.size() == 1) return caption;
  return "[" + caption + "]";
}

}  // namespace texts
