// Helpers that belong with the local prompts: fixed-width number fields that
// show "*" when a number does not fit, sine and cosine of angles in degrees,
// and a timed pause that keeps the host's calls flowing.
// Part of the prompt family; no menu choice calls these yet, kept for the
// procedures that need them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace quillon {

// The value formatted with the template (its leading blanks left out of the
// pattern), right-aligned in a field as wide as the whole template. A number
// too long for the field becomes a row of "*" as wide as the field, led by
// "-" for a negative value.
std::string FormatIntegerField(std::int32_t value, const std::string& template_text);
// The same for a double, written with `decimal_separator` (the platform's
// regional one); the "*" row keeps a "." where the template has its first
// ".".
std::string FormatRealField(double value, const std::string& template_text, char decimal_separator);

// Degrees to radians with the factor 0.0174532925199433 (one unit in the
// last place above pi/180), kept so that results match earlier releases.
inline constexpr double kDegreesToRadians = 0.0174532925199433;
double SinDeg(double degrees);
double CosDeg(double degrees);

// Waits `seconds` (to the nearest millisecond) while delivering the
// messages that arrive; a wait that is not positive returns at once.
void PauseSeconds(platform::Platform& platform, double seconds);

}  // namespace quillon
