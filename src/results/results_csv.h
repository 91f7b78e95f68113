// The results as CSV (RFC 4180): a header row, then one row per point with
// its nominal distance in mm, each run's deviation and the mean in
// micrometres; a period as decimal separator, CR LF line ends. Every field
// is a number or a fixed name, so no field ever needs quoting.
#pragma once

#include <string>

#include "common/exact_number.h"
#include "results/measurement.h"

namespace results {

std::string ResultsCsv(const LinearityRecord& m);

}  // namespace results
