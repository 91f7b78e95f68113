/*
 * Writes the per-point results as CSV text, with one header row naming a column per run, then one
 * row per point.
 */
#include "results/results_csv.h"

#include "texts/number_format.h"

namespace results {

std::string ResultsCsv(const LinearityRecord& m, char decimal_separator) {
  // A decimal comma would clash with comma separators, so it switches the separator to a
  // semicolon.
  const char comma = decimal_separator == ',' ? ';' : ',';
  const char* const deviation_pattern = m.metric_units ? "0.00" : "0.000";
  // Each call returns the separator followed by the formatted value, so fields join without extra
  // separators.
  auto number = [&](double value, const char* pattern) {
    return comma + texts::FormatNumber(value, pattern, decimal_separator);
  };
  std::string out = std::string("point") + comma + "face" + comma + "nominal_mm";
  for (int r = 1; r <= m.run_count; ++r) out += comma + ("run_" + std::to_string(r) + "_um");
  out += comma + std::string("mean_um\r\n");
  for (const LinearityPoint& p : m.points) {
    out +=
        std::to_string(p.number) + comma + std::to_string(p.face) + number(p.nominal_mm, "0.0000");
    for (double d : p.deviations_um) out += number(d, deviation_pattern);
    out += number(p.mean_um, deviation_pattern) + "\r\n";
  }
  return out;
}

}  // namespace results
