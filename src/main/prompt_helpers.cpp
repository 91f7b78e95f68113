/*
 * Implements the fixed-width number fields, degree-based sine and cosine, and a timed pause. Both
 * field formatters use FormatNumber with the template's leading blanks removed, then FitField pads
 * the result to the full template width or turns it into a row of "*". PauseSeconds keeps
 * delivering platform messages until a tick deadline passes.
 */
#include "main/prompt_helpers.h"

#include <cmath>

#include "texts/number_format.h"

namespace quillon {

namespace {

std::string WithoutLeadingBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// Right-aligns `formatted` in the template's width, or gives the "*" row.
std::string FitField(const std::string& formatted, bool negative, const std::string& template_text,
                     bool keep_point) {
  // The width includes the template's leading blanks, which are left out of the formatting
  // pattern.
  const std::size_t width = template_text.size();
  // A formatted "42" in a field five wide becomes three blanks followed by "42".
  if (formatted.size() <= width) return std::string(width - formatted.size(), ' ') + formatted;
  if (width == 0) return "";
  std::string row(width, '*');
  if (negative) row[0] = '-';
  if (keep_point) {
    const auto point = template_text.find('.');
    // The point is placed at the template's first ".", whatever decimal separator the number was
    // written with.
    if (point != std::string::npos) row[point] = '.';
  }
  return row;
}

}  // namespace

std::string FormatIntegerField(std::int32_t value, const std::string& template_text) {
  // Integers are always formatted with '.' as the separator.
  const std::string formatted =
      texts::FormatNumber(value, WithoutLeadingBlanks(template_text), '.');
  return FitField(formatted, value < 0, template_text, false);
}

std::string FormatRealField(double value, const std::string& template_text,
                            char decimal_separator) {
  const std::string formatted =
      texts::FormatNumber(value, WithoutLeadingBlanks(template_text), decimal_separator);
  // Whether the value is negative is read from the formatted text's first character, not from the
  // value itself.
  return FitField(formatted, !formatted.empty() && formatted[0] == '-', template_text, true);
}

double SinDeg(double degrees) { return std::sin(degrees * kDegreesToRadians); }
double CosDeg(double degrees) { return std::cos(degrees * kDegreesToRadians); }

void PauseSeconds(platform::Platform& platform, double seconds) {
  // Beyond a year the wait is as good as endless; the cap keeps the
  // conversion to milliseconds defined.
  constexpr double kLongestMs = 365.0 * 24 * 3600 * 1000;
  const double ms = seconds * 1000;
  // Waits under half a millisecond round to zero and return at once. 0.0015 s becomes 1.5 ms and
  // rounds to a wait of 2 ms.
  if (!(ms >= 0.5)) return;  // also for NaN
  const platform::Tick deadline =
      platform.TickCount() + static_cast<platform::Tick>(std::llround(std::fmin(ms, kLongestMs)));
  while (platform.TickCount() < deadline) platform.WaitForMessages(deadline);
}

}  // namespace quillon
