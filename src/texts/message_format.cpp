// Placeholder filling and the small helpers of the string table.
#include "texts/message_format.h"

#include "platform/pe/language_table.h"

namespace texts {

// Integer division drops the remainder first: 164123 / 1000 is 164, and 164 * 1000 is 164000.
std::int32_t GroupId(std::int32_t id) { return id / 1000 * 1000; }

std::string LanguageCode(std::int32_t locale_id) {
  return std::string(platform::pe::CodeOfLocale(locale_id).value_or("ENU"));
}

std::string ApplyArgs(std::string text, const ArgSlots& args) {
  std::string placeholder = "%0%";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!args[i]) continue;
    // Only the middle character changes, so slot i looks for "%i%". Because ArgSlots has ten
    // entries, '0' + i always stays a single digit.
    placeholder[1] = static_cast<char>('0' + i);
    // Each slot works on the text the earlier slots produced. So a slot 0 value that contains
    // "%1%" is itself replaced by slot 1.
    if (text.find(placeholder) != std::string::npos) text = ReplaceAll(text, placeholder, *args[i]);
  }
  return text;
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view rep) {
  // An empty search string would match at every position and never advance, so the text is
  // returned unchanged.
  if (find.empty()) return std::string(text);
  std::string result;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(find, start);
    if (at == std::string_view::npos) break;
    result.append(text, start, at - start);
    result.append(rep);
    // The search resumes after the whole match, so matches never overlap: in "aaa", "aa" is
    // replaced only once.
    start = at + find.size();
  }
  result.append(text, start);
  return result;
}

std::string FillText(std::string_view text, std::string_view a1, std::string_view a2,
                     std::string_view a3, std::string_view a4, std::string_view a5) {
  const std::string_view args[] = {a1, a2, a3, a4, a5};
  std::string result(text);
  std::string marker = "?1?";
  for (int k = 0; k < 5; ++k) {
    marker[1] = static_cast<char>('1' + k);
    const std::size_t at = result.find(marker);
    // Only the first occurrence of each marker is replaced; a second "?1?" stays in the text.
    if (at != std::string::npos) result.replace(at, marker.size(), args[k]);
  }
  return result;
}

std::string FillText1(std::string_view text, std::string_view a1) {
  return FillText(text, a1, "", "", "", "");
}

}  // namespace texts
