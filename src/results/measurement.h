// The completed measurement that the results files carry, under the names
// the results code uses.
#pragma once

#include "program/linearity_record.h"

namespace results {

using Pass = quillon::LinearityPass;
using Point = quillon::LinearityPoint;
using Measurement = quillon::LinearityRecord;

}  // namespace results
