#include "app/known_settings.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "common/text.h"
#include "config/locale_setting.h"
#include "results/mpe.h"

namespace app {

namespace {

bool CheckLanguage(const std::string& text, std::string& why) {
  std::int32_t locale = 0;
  if (config::ParseWholeNumber(text, locale) != config::NumberStatus::kNumber || locale <= 0) {
    why = "it must be a locale ID such as 1033 (English) or 1031 (German)";
    return false;
  }
  return true;
}

// A folder named in the registry serves every run, whatever folder Quillon
// is started in, so it is a full path, and it is not a file.
bool CheckFolder(const std::string& text, bool must_exist, std::string& why) {
  const std::filesystem::path path(text);
  if (!path.is_absolute()) {
    why =
        "give the full path of the folder; a relative one would depend on the folder "
        "Quillon is started in";
    return false;
  }
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    why = text + " is a file, not a folder";
    return false;
  }
  if (must_exist && !std::filesystem::is_directory(status)) {
    why = "the folder " + text + " does not exist";
    return false;
  }
  return true;
}

}  // namespace

bool CheckSetting(const std::string& key, const std::string& name, const std::string& text,
                  std::string& why) {
  // Key and value names match without letter case, as the registry's do.
  const std::string value = common::Upper(name);
  if (common::Upper(key) != "COMMON") return true;
  if (value == "LINEARITYMPE") {
    std::string error;
    if (results::ParseMpe(text, error)) return true;
    why = error;
    return false;
  }
  if (value == "DEFAULTLANGUAGE") return CheckLanguage(text, why);
  if (value == "RESULTSDIRECTORY") return CheckFolder(text, false, why);
  if (value == "INSTALLDIRECTORY") return CheckFolder(text, true, why);
  return true;
}

}  // namespace app
