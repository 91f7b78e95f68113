/*
 * Formats a double in std::to_chars' shortest round-trip form, which has no locale.
 */
#include "common/exact_number.h"

#include <charconv>

namespace common {

std::string ExactNumber(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : "";
}

}  // namespace common
