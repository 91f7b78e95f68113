// The INI reader: any bytes as a program information file. The first line
// of the input names the section and key looked for ("Skip", "PartialRun"
// when it holds no "|").
#include "fuzz_input.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile file(".ini");
  const std::string_view text = fuzz::AsText(data, size);
  const std::string path = file.Write(text);
  platform::ReadPrivateProfileString(path, "Skip", "PartialRun", "", 256);
  platform::ReadPrivateProfileString(path, "Skip", "SkipFile", "dflt", 2);
  const std::string_view first = text.substr(0, text.find('\n'));
  if (const auto bar = first.find('|'); bar != std::string_view::npos) {
    platform::ReadPrivateProfileString(path, std::string(first.substr(0, bar)),
                                       std::string(first.substr(bar + 1)), "", 256);
  }
  return 0;
}
