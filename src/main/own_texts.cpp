/*
 * Builds the translated dialog texts and result texts from the string table. Each kind has a table
 * pairing a text ID with a member pointer, and Filled walks that table over a default-constructed
 * struct. For each member, Own either replaces the member's default English wording with the
 * table's text or keeps the default.
 */
#include "main/own_texts.h"

#include <cstdint>
#include <string>
#include <utility>

namespace quillon {

namespace {

// Text `id`, or `english` when the table lacks it (an older or a partial
// table answers with its fallback text, which names the number).
std::string Own(texts::StringTable& strings, std::int32_t id, const std::string& english) {
  // Three cases count as missing: an empty text, the resource-not-found text, or any text
  // containing the ID's digits. For ID 164410, any text containing "164410" is rejected.
  const std::string text = strings.GetText(id);
  if (text.empty() || text == texts::kResourceFileNotFound ||
      text.find(std::to_string(id)) != std::string::npos)
    return english;
  return text;
}

// Fills each member of `words` named in `ids` from the table.
template <typename Words, std::size_t N>
Words Filled(texts::StringTable& strings,
             const std::pair<std::int32_t, std::string Words::*> (&ids)[N]) {
  // The members' default values, as the struct constructs them, are the fallback wording.
  Words words;
  // Each member is passed its own current value as the fallback, so a member the table lacks keeps
  // its default.
  for (const auto& [id, member] : ids) words.*member = Own(strings, id, words.*member);
  return words;
}

using D = platform::DialogTexts;
constexpr std::pair<std::int32_t, std::string D::*> kDialogTexts[] = {
    {164410, &D::yes_no_hint_yes},
    {164411, &D::yes_no_hint_no},
    {164412, &D::yes_words},
    {164413, &D::no_words},
    {164414, &D::answer_yes_no},
    {164415, &D::file_dialog_title},
    {164416, &D::file_dialog_help},
    {164417, &D::folder},
    {164418, &D::folders},
    {164419, &D::none},
    {164420, &D::more},
    {164421, &D::file_name},
    {164422, &D::no_such_folder},
    {164423, &D::data_file_filter},
    {164424, &D::all_files},
};

using R = results::ResultTexts;
// The IDs are not contiguous: 164449 and 164450 are not used here.
constexpr std::pair<std::int32_t, std::string R::*> kResultTexts[] = {
    {164430, &R::pass},
    {164431, &R::fail},
    {164432, &R::no_verdict},
    {164433, &R::worst_point},
    {164434, &R::infinite_share},
    {164435, &R::results_line},
    {164436, &R::plot_title},
    {164437, &R::nominal_axis},
    {164438, &R::deviation_axis},
    {164439, &R::run},
    {164440, &R::mean},
    {164441, &R::least_squares},
    {164442, &R::over_limit},
    {164443, &R::uncertainty_bar},
    {164444, &R::invalid},
    {164445, &R::simple_rule},
    {164446, &R::guarded_rule},
    {164447, &R::every_value},
    {164448, &R::means_verdict},
    {164451, &R::uncertainty_line},
    {164452, &R::uncertainty_defaults},
    {164453, &R::uncertainty_no_points},
    {164454, &R::correction_line},
    {164455, &R::no_correction},
    {164456, &R::invalid_line},
    {164457, &R::and_more},
    {164458, &R::invalid_reason},
    {164459, &R::more_like_these},
    {164460, &R::run_spoilt},
    {164461, &R::suggested_value},
    {164462, &R::suggestion_source},
    {164463, &R::history_recorded},
    {164464, &R::history_already},
    {164465, &R::history_files_keep},
    {164466, &R::history_lost_too},
    {164467, &R::files_not_written},
    {164468, &R::not_marked},
};

}  // namespace

platform::DialogTexts DialogTextsFrom(texts::StringTable& strings) {
  return Filled(strings, kDialogTexts);
}

results::ResultTexts ResultTextsFrom(texts::StringTable& strings) {
  return Filled(strings, kResultTexts);
}

}  // namespace quillon
