// The registry values under Common that Quillon reads and can judge:
// LinearityMpe, DefaultLanguage, ResultsDirectory and InstallDirectory.
// "quillon config set" refuses a bad one with the reason, and a run that
// finds one at start says so in one line instead of failing later.
#pragma once

#include <string>

namespace app {

// False with `why` when `text` cannot serve as the value `name` of `key`
// (key and value names match without letter case). Values Quillon does
// not know, and values of other keys, are always accepted.
bool CheckSetting(const std::string& key, const std::string& name, const std::string& text,
                  std::string& why);

}  // namespace app
