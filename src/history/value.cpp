/*
 * Converts a history Value, held as nothing, a whole number, a double or text, to the type a
 * caller needs. Numbers convert across kinds, text must parse in full or HistoryError is thrown,
 * and a value holding nothing becomes 0, NaN or "" depending on the target.
 */
#include <charconv>
#include <cmath>
#include <limits>

#include "common/exact_number.h"
#include "history/database.h"

namespace history {

bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

std::int64_t AsInt(const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  if (const auto* s = std::get_if<std::string>(&v)) {
    std::int64_t out = 0;
    const auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
    // Only a parse that consumes the whole text counts: "12" gives 12, while "12a" or " 12"
    // throws, because from_chars skips no blanks.
    if (ec == std::errc() && end == s->data() + s->size()) return out;
    throw HistoryError("the history database holds \"" + *s + "\" where a whole number belongs");
  }
  return 0;
}

double AsDouble(const Value& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* s = std::get_if<std::string>(&v)) {
    double out = 0;
    const auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
    if (ec == std::errc() && end == s->data() + s->size()) return out;
    throw HistoryError("the history database holds \"" + *s + "\" where a number belongs");
  }
  return std::numeric_limits<double>::quiet_NaN();
}

std::string AsText(const Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return common::ExactNumber(*d);
  return "";
}

std::optional<double> AsOptionalDouble(const Value& v) {
  if (IsNull(v)) return std::nullopt;
  return AsDouble(v);
}

// NaN and the infinities are stored as a null Value.
Value Finite(double v) { return std::isfinite(v) ? Value(v) : Value(); }

}  // namespace history
