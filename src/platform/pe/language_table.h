// The Windows locale IDs Quillon knows, with the three-letter language code
// of their string-table libraries (1033 is "ENU", 1031 is "DEU", ...).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::pe {

struct LanguageRow {
  std::int32_t locale_id;
  std::string_view code;
};

// -1 is the pseudo-locale of a test language, "PIG".
inline constexpr LanguageRow kLanguages[] = {
    {2052, "CHS"}, {1028, "CHT"}, {1030, "DAN"}, {1043, "NLD"}, {2067, "NLB"}, {1033, "ENU"},
    {2057, "ENG"}, {3081, "ENA"}, {4105, "ENC"}, {6153, "ENI"}, {5129, "ENZ"}, {1036, "FRA"},
    {2060, "FRB"}, {3084, "FRC"}, {4108, "FRS"}, {1031, "DEU"}, {3079, "DEA"}, {2055, "DES"},
    {1040, "ITA"}, {2064, "ITS"}, {1041, "JPN"}, {1042, "KOR"}, {1044, "NOR"}, {2068, "NON"},
    {-1, "PIG"},   {1046, "PTB"}, {2070, "PTG"}, {1034, "ESP"}, {2058, "ESM"}, {3082, "ESN"},
    {1053, "SVE"},
};

// The code of a locale, or nothing for a locale without a row.
constexpr std::optional<std::string_view> CodeOfLocale(std::int32_t locale_id) {
  for (const LanguageRow& row : kLanguages) {
    if (row.locale_id == locale_id) return row.code;
  }
  return std::nullopt;
}

// The locale of a code (compared exactly, upper case), or nothing.
constexpr std::optional<std::int32_t> LocaleOfCode(std::string_view code) {
  for (const LanguageRow& row : kLanguages) {
    if (row.code == code) return row.locale_id;
  }
  return std::nullopt;
}

}  // namespace platform::pe
