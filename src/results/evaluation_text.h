// A measurement's evaluation as text for Quillon's console: what was
// measured, the range, the scale error, the residual, the repeatability,
// the verdict, and a table of the points.
#pragma once

#include <string>

#include "results/evaluation.h"
#include "results/measurement.h"

namespace results {

std::string EvaluationText(const LinearityRecord& m, const Evaluation& e);

}  // namespace results
