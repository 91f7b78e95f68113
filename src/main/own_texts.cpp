#include "main/own_texts.h"

#include <cstdint>
#include <string>

namespace quillon {

namespace {

// Text `id`, or `english` when the table lacks it (an older or a partial
// table answers with its fallback text, which names the number).
std::string Own(texts::StringTable& strings, std::int32_t id, const std::string& english) {
  const std::string text = strings.GetText(id);
  if (text.empty() || text == texts::kResourceFileNotFound ||
      text.find(std::to_string(id)) != std::string::npos)
    return english;
  return text;
}

}  // namespace

platform::DialogTexts DialogTextsFrom(texts::StringTable& strings) {
  platform::DialogTexts t;
  t.yes_no_hint_yes = Own(strings, 164410, t.yes_no_hint_yes);
  t.yes_no_hint_no = Own(strings, 164411, t.yes_no_hint_no);
  t.yes_words = Own(strings, 164412, t.yes_words);
  t.no_words = Own(strings, 164413, t.no_words);
  t.answer_yes_no = Own(strings, 164414, t.answer_yes_no);
  t.file_dialog_title = Own(strings, 164415, t.file_dialog_title);
  t.file_dialog_help = Own(strings, 164416, t.file_dialog_help);
  t.folder = Own(strings, 164417, t.folder);
  t.folders = Own(strings, 164418, t.folders);
  t.none = Own(strings, 164419, t.none);
  t.more = Own(strings, 164420, t.more);
  t.file_name = Own(strings, 164421, t.file_name);
  t.no_such_folder = Own(strings, 164422, t.no_such_folder);
  t.data_file_filter = Own(strings, 164423, t.data_file_filter);
  t.all_files = Own(strings, 164424, t.all_files);
  return t;
}

results::ResultTexts ResultTextsFrom(texts::StringTable& strings) {
  results::ResultTexts t;
  t.pass = Own(strings, 164430, t.pass);
  t.fail = Own(strings, 164431, t.fail);
  t.no_verdict = Own(strings, 164432, t.no_verdict);
  t.worst_point = Own(strings, 164433, t.worst_point);
  t.infinite_share = Own(strings, 164434, t.infinite_share);
  t.results_line = Own(strings, 164435, t.results_line);
  t.plot_title = Own(strings, 164436, t.plot_title);
  t.nominal_axis = Own(strings, 164437, t.nominal_axis);
  t.deviation_axis = Own(strings, 164438, t.deviation_axis);
  t.run = Own(strings, 164439, t.run);
  t.mean = Own(strings, 164440, t.mean);
  t.least_squares = Own(strings, 164441, t.least_squares);
  return t;
}

}  // namespace quillon
