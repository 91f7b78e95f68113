// ErrorTextSource: where the configuration store takes the descriptions of
// its errors from. The string table implements it; with no source attached,
// error descriptions are empty.
#pragma once

#include <cstdint>
#include <string>

namespace config {

class ErrorTextSource {
 public:
  virtual ~ErrorTextSource() = default;
  // The text of `id` with its placeholder %0% replaced by `argument`.
  virtual std::string FormatText(std::int32_t id, const std::string& argument) = 0;
};

}  // namespace config
