// What the agent needs of the string table when it is initialised: start the
// table and choose the operator's language.
#pragma once

#include <cstdint>

namespace host {

class LanguageSelector {
 public:
  virtual ~LanguageSelector() = default;
  virtual void InitStrings() = 0;
  // 0 means the default language; the locale actually used is written back.
  // May raise AppError (a settings key that cannot be opened).
  virtual bool SetLanguage(std::int32_t& locale_id) = 0;
};

}  // namespace host
