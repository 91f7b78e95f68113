// The results as CSV (RFC 4180): a header row, then one row per point with
// its nominal distance in mm to 0.0001 mm, each run's deviation and the mean
// in micrometres one digit finer than the report shows them (0.01 um for a
// metric report, 0.001 um for one in micro-inches); CR LF line ends. Every
// field is a number or a fixed name, so no field ever needs quoting.
#pragma once

#include <string>

#include "results/measurement.h"

namespace results {

// With a period as decimal separator the fields are separated by commas;
// with a decimal comma (what a German spreadsheet reads as numbers) by
// semicolons.
std::string ResultsCsv(const LinearityRecord& m, char decimal_separator = '.');

}  // namespace results
