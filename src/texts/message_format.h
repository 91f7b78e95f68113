// Small text operations of Quillon's operator texts: the library group of a
// string ID, the language code of a locale, and the two placeholder systems
// (%0%..%9% filled by ApplyArgs, ?1?..?5? filled by FillText).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace texts {

// The group of a string ID: id / 1000 * 1000, truncating toward zero.
std::int32_t GroupId(std::int32_t id);

// The three-letter language code of a Windows locale ID ("ENU" for 1033,
// "DEU" for 1031, ...); any locale without a row gives "ENU".
std::string LanguageCode(std::int32_t locale_id);

// Ten argument slots for ApplyArgs; an empty slot leaves its placeholder.
using ArgSlots = std::array<std::optional<std::string>, 10>;

// Replaces %0% by slot 0, then %1% by slot 1, ... %9% by slot 9, each step
// working on the result of the one before. Missing slots are skipped.
std::string ApplyArgs(std::string text, const ArgSlots& args);

// Every non-overlapping occurrence of `find` (never empty) replaced by
// `rep`, searching left to right; inserted text is not searched again.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view rep);

// Replaces the first "?1?" by a1, then the first "?2?" by a2, and so on to
// "?5?"; each step searches the text the steps before produced.
std::string FillText(std::string_view text, std::string_view a1, std::string_view a2,
                     std::string_view a3, std::string_view a4, std::string_view a5);

// FillText(text, a1, "", "", "", ""): the first "?2?".."?5?" are removed.
std::string FillText1(std::string_view text, std::string_view a1);

}  // namespace texts
