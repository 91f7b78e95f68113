// Measurement dates and times as the history keeps them: local time as text,
// "YYYY-MM-DDTHH:MM:SS", which sorts as it reads.
#pragma once

#include <optional>
#include <string>

namespace history {

// Whether `text` is a valid "YYYY-MM-DDTHH:MM:SS", or a valid "YYYY-MM-DD".
bool IsDateTime(const std::string& text);
bool IsDate(const std::string& text);

// Days since 1970-01-01 of a valid date or date and time, with the time of
// day as a fraction; nullopt when `text` is neither.
std::optional<double> DaysSinceEpoch(const std::string& text);
// "YYYY-MM-DD" of a day number.
std::string DateOfDay(long long day);

// The current time in UTC, "YYYY-MM-DDTHH:MM:SSZ".
std::string UtcNow();

}  // namespace history
