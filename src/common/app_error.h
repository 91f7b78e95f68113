// AppError: the error Quillon's own classes raise, with a number, the class
// and routine it came from ("RegEntry.OpenInternal") and a description.
#pragma once

#include <cstdint>

#include "platform/numbered_error.h"

namespace common {

class AppError : public platform::NumberedError {
 public:
  using NumberedError::NumberedError;
};

// Numbers of the runtime's own errors that Quillon raises in the same way.
inline constexpr std::int32_t kErrOverflow = 6;
inline constexpr std::int32_t kErrObjectNotSet = 91;
inline constexpr std::int32_t kErrCannotCreateObject = 429;

}  // namespace common
