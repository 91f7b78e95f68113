// AppError: the error Quillon's own classes raise, with a number, the class
// and routine it came from ("RegEntry.OpenInternal") and a description.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace common {

class AppError : public std::runtime_error {
 public:
  AppError(std::int32_t number, std::string source, std::string description)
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

// Numbers of the runtime's own errors that Quillon raises in the same way.
inline constexpr std::int32_t kErrOverflow = 6;
inline constexpr std::int32_t kErrObjectNotSet = 91;
inline constexpr std::int32_t kErrCannotCreateObject = 429;

}  // namespace common
