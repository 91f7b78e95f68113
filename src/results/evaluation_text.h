// A measurement's evaluation as text for Quillon's console: what was
// measured, the range, the scale error, the residual, the repeatability,
// the verdict, the uncertainty, the suggested correction factor, and a table
// of the points.
#pragma once

#include <string>

#include "results/evaluation.h"
#include "results/measurement.h"
#include "results/result_texts.h"

namespace results {

std::string EvaluationText(const LinearityRecord& m, const Evaluation& e);

// "U (k=2) 0.62 um at 0 mm to 1.34 um at 1000 mm; defaults: misalignment".
// In the words of `texts` (English by default).
std::string UncertaintyLine(const LinearityRecord& m, const Evaluation& e,
                            const ResultTexts& texts = {});

// "suggested X correction factor 0.99999348 x the current value (scale
// error 6.524 um/m of the measurement of 2026-12-13T14:05:09)"; for an
// invalid measurement, that none is suggested.
std::string CorrectionLine(const LinearityRecord& m, const Evaluation& e,
                           const ResultTexts& texts = {});

}  // namespace results
