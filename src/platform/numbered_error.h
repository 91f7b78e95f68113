// NumberedError: an error with the number, source and description that
// automation and Quillon's own classes report together. The kinds derive
// from it, so each keeps its own type for the places that catch it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

class NumberedError : public std::runtime_error {
 public:
  NumberedError(std::int32_t number, std::string source, std::string description)
      : std::runtime_error(description),
        number_(number),
        source_(std::move(source)),
        description_(std::move(description)) {}

  std::int32_t number() const { return number_; }
  const std::string& source() const { return source_; }
  const std::string& description() const { return description_; }

 private:
  std::int32_t number_;
  std::string source_;
  std::string description_;
};

}  // namespace platform
