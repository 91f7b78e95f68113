/*
 * Reads and builds the text of the controller's B2 correction record. ReadCorrectionReply splits a
 * reply into comma fields, reads each with LeadingNumber and marks in `known` which values were
 * found. CorrectionWriteCommand turns values back into the write command.
 */
#include "procedures/compensation/correction_record.h"

#include <charconv>
#include <cmath>

#include "texts/number_format.h"

namespace quillon {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> LeadingNumber(std::string_view text) {
  std::string blanks_removed;
  // Blanks are removed before anything else, so " 1 2.5" is read as "12.5", giving 12.5.
  for (char c : text)
    if (!IsBlank(c)) blanks_removed += c;
  const std::string_view t = blanks_removed;

  std::size_t at = 0;
  std::string number;
  if (at < t.size() && (t[at] == '+' || t[at] == '-')) {
    if (t[at] == '-') number += '-';
    ++at;
  }
  int digits = 0;
  bool point = false;
  for (; at < t.size(); ++at) {
    if (IsDigit(t[at])) {
      ++digits;
    } else if (t[at] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number += t[at];
  }
  if (digits == 0) return std::nullopt;
  // A "D" exponent is written as "E" for from_chars: "1.5D3" becomes "1.5E3", giving 1500. A
  // letter with no digits after it is dropped, so "2E" reads as 2.
  if (at < t.size() && std::string_view("EeDd").find(t[at]) != std::string_view::npos) {
    // An exponent counts only with at least one digit.
    std::string exponent = "E";
    std::size_t e = at + 1;
    if (e < t.size() && (t[e] == '+' || t[e] == '-')) exponent += t[e++];
    const std::size_t first_digit = e;
    while (e < t.size() && IsDigit(t[e])) exponent += t[e++];
    if (e > first_digit) number += exponent;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // An out-of-range number, such as "1E999", makes from_chars fail, and the function returns
  // nullopt.
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

CorrectionValues ReadCorrectionReply(const std::string& reply, std::size_t count) {
  CorrectionValues values;
  values.count = count;
  // Dropping the first character and appending "," lets the last field end at a comma too:
  // "X1.5,2.0  " becomes "1.5,2.0,", giving the fields "1.5" and "2.0".
  std::string rest = reply.size() > 1 ? reply.substr(1) : std::string();
  rest.erase(rest.find_last_not_of(' ') + 1);
  rest += ',';
  for (std::size_t i = 0; i < count; ++i) {
    const auto comma = rest.find(',');
    if (comma == std::string::npos) break;  // missing: 0, not known
    if (const auto number = LeadingNumber(std::string_view(rest).substr(0, comma))) {
      values.value[i] = *number;
      values.known[i] = true;
    }
    rest.erase(0, comma + 1);
  }
  return values;
}

std::string CorrectionWriteCommand(const CorrectionValues& values) {
  std::string command = "#>SB2,";
  for (std::size_t i = 0; i < values.count; ++i) {
    if (i > 0) command += ',';
    command += texts::NumberText(values.value[i]);
  }
  return command;
}

}  // namespace quillon
