// The controller's axis correction record B2 as menu choice 3 reads and
// writes it: the values of a "#>RB2" reply, and the "#>SB2," command that
// writes new ones.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// The record holds three values (X, Y, Z) or five (the fourth and fifth
// belong with Y).
inline constexpr std::size_t kMaxCorrectionValues = 5;

struct CorrectionValues {
  std::size_t count = 3;  // 3 or 5
  std::array<double, kMaxCorrectionValues> value{};
  // True where the reply held a number for the value; a missing or
  // unreadable field reads as 0 with `known` false.
  std::array<bool, kMaxCorrectionValues> known{};
};

// The number at the start of `text`, read with "." as the decimal point:
// blanks anywhere are skipped, an optional sign, digits with at most one
// point, and an exponent ("E" or "D", optional sign, digits); reading stops
// at the first character that does not belong to the number. nullopt when
// the text holds no digit before that character, or when the number does
// not fit a double.
std::optional<double> LeadingNumber(std::string_view text);

// The first `count` values of a "#>RB2" reply: the reply from its second
// character on, trailing blanks removed, fields separated by ",". Fields
// beyond `count` are ignored.
CorrectionValues ReadCorrectionReply(const std::string& reply, std::size_t count);

// "#>SB2," followed by the values in number-text form, each with its
// leading blank when it is not negative: "#>SB2, 1.0000125, .9999873, 1".
std::string CorrectionWriteCommand(const CorrectionValues& values);

}  // namespace quillon
