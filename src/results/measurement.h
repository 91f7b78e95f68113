// The completed measurement that the results files carry: the record the
// axis measurement hands over, by its own names.
#pragma once

#include "program/linearity_record.h"

namespace results {

using quillon::BarPosition;
using quillon::LinearityPoint;
using quillon::LinearityRecord;
using quillon::PassEntry;

}  // namespace results
