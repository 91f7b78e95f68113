/*
 * Parses and formats the history's date text with std::chrono. Parse is the single validator: it
 * accepts exactly 10 or 19 characters and checks digits and separators at fixed positions. It
 * rejects impossible calendar dates and times past 23:59:59. IsDateTime, IsDate and DaysSinceEpoch
 * all go through Parse, while DateOfDay and UtcNow turn day numbers and the system clock back into
 * text.
 */
#include "history/date_time.h"

#include <chrono>
#include <cstdio>

namespace history {

namespace {

// Callers check the text's length first, so every index read here is in range.
bool Digits(const std::string& text, std::size_t at, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

struct Parts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

std::optional<Parts> Parse(const std::string& text) {
  if (text.size() != 10 && text.size() != 19) return std::nullopt;
  Parts p;
  if (!Digits(text, 0, 4, p.year) || text[4] != '-' || !Digits(text, 5, 2, p.month) ||
      text[7] != '-' || !Digits(text, 8, 2, p.day))
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(p.year),
                                         std::chrono::month(static_cast<unsigned>(p.month)),
                                         std::chrono::day(static_cast<unsigned>(p.day))};
  // ok() rejects impossible dates such as "2023-02-29", month "13" or day "00".
  if (!date.ok()) return std::nullopt;
  // Seconds above 59 are refused, so a leap second ":60" is invalid.
  if (text.size() == 19 &&
      (text[10] != 'T' || !Digits(text, 11, 2, p.hour) || text[13] != ':' ||
       !Digits(text, 14, 2, p.minute) || text[16] != ':' || !Digits(text, 17, 2, p.second) ||
       p.hour > 23 || p.minute > 59 || p.second > 59))
    return std::nullopt;
  return p;
}

}  // namespace

// Parse accepts both lengths, so the size test chooses which form is required.
bool IsDateTime(const std::string& text) { return text.size() == 19 && Parse(text); }
bool IsDate(const std::string& text) { return text.size() == 10 && Parse(text); }

std::optional<double> DaysSinceEpoch(const std::string& text) {
  const auto p = Parse(text);
  if (!p) return std::nullopt;
  const std::chrono::sys_days day{std::chrono::year(p->year) /
                                  std::chrono::month(static_cast<unsigned>(p->month)) /
                                  std::chrono::day(static_cast<unsigned>(p->day))};
  // For example, "1970-01-02T12:00:00" gives 1 + 43200 / 86400 = 1.5.
  return static_cast<double>(day.time_since_epoch().count()) +
         (p->hour * 3600 + p->minute * 60 + p->second) / 86400.0;
}

std::string DateOfDay(long long day) {
  // Negative day numbers fall before 1970, so -1 gives "1969-12-31".
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return buffer;
}

std::string UtcNow() {
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const auto day = std::chrono::floor<std::chrono::days>(now);
  // The time of day is the whole seconds elapsed since the start of the current UTC day. Fractions
  // of a second were dropped by the floor above.
  const std::chrono::hh_mm_ss time{now - day};
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "T%02d:%02d:%02dZ", static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
  return DateOfDay(day.time_since_epoch().count()) + buffer;
}

}  // namespace history
