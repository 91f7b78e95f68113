/*
 * Parses and holds the budget's inputs, turns them into standard uncertainties at one length, and
 * combines those into U. Set and Get recognise the names AllNames lists, and Set removes each name
 * it accepts from defaults. PointBudget reads the inputs at a length. PooledRepeatabilityUm
 * supplies its repeatability term from a measurement's repeated runs.
 */
#include "results/uncertainty.h"

#include <charconv>
#include <cmath>

#include "common/exact_number.h"

namespace results {

namespace {

// Skips leading blanks and tabs and trailing blanks, tabs and carriage returns; the rest must be
// one finite number of 0 or more. Blank text, "1.5x", "inf" and "+1" (from_chars takes no plus
// sign) give nullopt.
std::optional<double> NonNegative(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t");
  std::size_t end = text.find_last_not_of(" \t\r");
  if (begin == std::string::npos) return std::nullopt;
  double value = 0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  const auto [stop, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || stop != last || !std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::string> UncertaintyInputs::AllNames() {
  return {"bar_uncertainty",    "expansion_coefficient",   "expansion_uncertainty",
          "temperature_offset", "temperature_uncertainty", "misalignment"};
}

// On any failure the field is left as it was and the name stays in defaults. The bar input goes
// through ParseMpe, whose message gets the name as a prefix.
bool UncertaintyInputs::Set(const std::string& name, const std::string& text, std::string& error) {
  if (name == "bar_uncertainty") {
    const auto mpe = ParseMpe(text, error);
    if (!mpe) {
      error = "bar_uncertainty: " + error;
      return false;
    }
    bar_uncertainty = *mpe;
  } else {
    double* field = name == "expansion_coefficient"     ? &expansion_coefficient
                    : name == "expansion_uncertainty"   ? &expansion_uncertainty
                    : name == "temperature_offset"      ? &temperature_offset
                    : name == "temperature_uncertainty" ? &temperature_uncertainty
                    : name == "misalignment"            ? &misalignment
                                                        : nullptr;
    if (!field) {
      error = "unknown uncertainty input '" + name + "'";
      return false;
    }
    const auto value = NonNegative(text);
    if (!value) {
      error = name + " must be a number of 0 or more: '" + text + "'";
      return false;
    }
    *field = *value;
  }
  // Erasing a name already gone does nothing, so setting an input twice is accepted.
  std::erase(defaults, name);
  return true;
}

std::string UncertaintyInputs::Get(const std::string& name) const {
  if (name == "bar_uncertainty") return bar_uncertainty.Text();
  const double value = name == "expansion_coefficient"     ? expansion_coefficient
                       : name == "expansion_uncertainty"   ? expansion_uncertainty
                       : name == "temperature_offset"      ? temperature_offset
                       : name == "temperature_uncertainty" ? temperature_uncertainty
                                                           : misalignment;
  return common::ExactNumber(value);
}

// For example, a calibration of 0.3 and a temperature term of 0.4 with the others at 0 give 2 *
// 0.5 = 1.0 um.
double UncertaintyBudget::Expanded() const {
  return 2 *
         std::sqrt(calibration * calibration + expansion * expansion + temperature * temperature +
                   misalignment * misalignment + repeatability * repeatability);
}

UncertaintyBudget PointBudget(const UncertaintyInputs& in, double length_mm,
                              double repeatability_um) {
  // Lengths are used unsigned and in micrometres; misalignment goes from mrad to rad. At 500 mm
  // and 0.5 mrad the cosine term is 500000 * 2.5e-7 / 2 / sqrt(3), about 0.036 um.
  const double l_um = std::fabs(length_mm) * 1000;
  const double angle = in.misalignment / 1000;
  UncertaintyBudget b;
  // The bar's A + L/K at this length is an expanded (k = 2) value, so it is halved to a standard
  // uncertainty.
  b.calibration = in.bar_uncertainty.LimitUm(length_mm) / 2;
  // For example, 500000 um * 1 K * 0.6E-6/K = 0.3 um.
  b.expansion = l_um * in.temperature_offset * in.expansion_uncertainty * 1e-6;
  // For example, 500000 um * 11.5E-6/K * 0.3 K = 1.725 um.
  b.temperature = l_um * in.expansion_coefficient * 1e-6 * in.temperature_uncertainty;
  // The cosine error L (1 - cos a), about L a^2 / 2, lies anywhere between
  // 0 and that bound: a rectangular distribution of half-width L a^2 / 2.
  b.misalignment = l_um * angle * angle / 2 / std::sqrt(3.0);
  b.repeatability = repeatability_um;
  return b;
}

// Sums squared deviations, each from its own point's mean, over all points, then divides by the
// total degrees of freedom. Points with fewer than two values add nothing. For example, two points
// of {1, 3} each give a sum of 4 over 2 degrees of freedom, so sqrt(2) = 1.41 um. With no point of
// two values the result is 0.
double PooledRepeatabilityUm(const LinearityRecord& m) {
  double sum = 0;
  int freedom = 0;
  for (const LinearityPoint& p : m.points) {
    const std::size_t n = p.deviations_um.size();
    if (n < 2) continue;
    double mean = 0;
    for (double d : p.deviations_um) mean += d;
    mean /= static_cast<double>(n);
    for (double d : p.deviations_um) sum += (d - mean) * (d - mean);
    freedom += static_cast<int>(n) - 1;
  }
  return freedom > 0 ? std::sqrt(sum / freedom) : 0;
}

}  // namespace results
