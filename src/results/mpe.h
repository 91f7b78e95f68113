// The maximum permissible error of a length measurement in its common form
// A + L/K: A micrometres plus the measured length L (millimetres) divided by
// K, for example "2.5+L/300".
#pragma once

#include <optional>
#include <string>

namespace results {

struct Mpe {
  double a_um = 0;
  double k = 0;

  // The limit in micrometres at length `length_mm` (its magnitude counts).
  double LimitUm(double length_mm) const;
  // "2.5+L/300".
  std::string Text() const;
};

// Reads "A+L/K" (blanks allowed around the parts, A >= 0, K > 0); nullopt
// with `error` saying what is wrong.
std::optional<Mpe> ParseMpe(const std::string& text, std::string& error);

}  // namespace results
