/*
 * Reads uncertainty inputs from the registry key Uncertainty and from the .unc file beside a bar's
 * data file, each layered over what `inputs` already holds. Registry values that cannot be read or
 * are empty are skipped. A bar file is read whole, within a size limit, and parsed line by line
 * into a copy, so a bad line leaves the caller's inputs unchanged.
 */
#include "app/uncertainty_inputs.h"

#include <filesystem>
#include <sstream>

#include "common/app_error.h"
#include "common/text.h"
#include "config/reg_entry.h"
#include "platform/regular_file.h"

namespace app {

namespace {

// Inputs files are a few lines; anything larger is not one.
constexpr std::size_t kLargestInputsFile = 64 * 1024;

}  // namespace

bool ReadRegistryInputs(platform::Registry& registry, results::UncertaintyInputs& inputs,
                        std::string& error) {
  config::RegEntry entry(registry);
  try {
    entry.OpenKey("Uncertainty");
  } catch (const common::AppError&) {
    // Any failure to open the key is taken as no key.
    return true;  // no key: nothing set
  }
  for (const std::string& name : results::UncertaintyInputs::AllNames()) {
    std::string value;
    try {
      value = entry.GetString(name);
    } catch (const common::AppError&) {
      continue;
    }
    // An empty value and an unreadable one both leave that input as it was.
    if (value.empty()) continue;
    if (!inputs.Set(name, value, error)) {
      error = "the registry value Uncertainty\\" + name + ": " + error;
      return false;
    }
  }
  return true;
}

std::string BarInputsPath(const std::string& data_file) {
  // std::filesystem replaces any extension or appends one: "bar" gives "bar.unc".
  return std::filesystem::path(data_file).replace_extension(".unc").string();
}

bool ReadBarInputs(const std::string& data_file, results::UncertaintyInputs& inputs,
                   std::string& error) {
  // No data file means no bar file to look for.
  if (data_file.empty()) return true;
  const std::string path = BarInputsPath(data_file);
  std::string content;
  int error_number = 0;
  switch (platform::ReadRegularFile(path, kLargestInputsFile, content, error_number)) {
    case platform::FileRead::kMissing:
      return true;  // no inputs file beside the bar: the registry's or the defaults
    case platform::FileRead::kRead:
      break;
    // Any other outcome, such as a file too large or not a regular file, is refused.
    default:
      error = path + ": not an uncertainty inputs file";
      return false;
  }
  std::istringstream in(content);
  results::UncertaintyInputs read = inputs;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // '#' starts a comment; without one, find gives npos and the whole line is kept. Trim removes
    // blanks only.
    const std::string text = common::Trim(line.substr(0, line.find('#')));
    if (text.empty()) continue;
    const auto equals = text.find('=');
    // `why` stays as this text when there is no '='; otherwise Set replaces it with its own
    // reason. For "k = 3 # note", Set gets "k" and "3".
    std::string why = "a line must read name = value";
    if (equals != std::string::npos &&
        read.Set(common::Trim(text.substr(0, equals)), common::Trim(text.substr(equals + 1)), why))
      continue;
    error = path + " line " + std::to_string(number) + ": " + why;
    return false;
  }
  // The inputs are committed only after every line has been read.
  inputs = read;
  return true;
}

}  // namespace app
