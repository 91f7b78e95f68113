// The deviation plot as an SVG picture: deviation against nominal distance
// in the report's units, one marker series per run, the mean as a line, the
// least-squares line, the MPE envelope when one is set, axis titles with
// units, and a title with machine, axis, date and verdict.
#pragma once

#include <string>

#include "results/evaluation.h"
#include "results/measurement.h"
#include "results/result_texts.h"

namespace results {

std::string DeviationPlotSvg(const LinearityRecord& m, const Evaluation& e,
                             const ResultTexts& texts = ResultTexts{});

// The verdict line shown in the plot and on Quillon's console, e.g.
// "PASS: worst point 7 (face 12) at 63.2 % of the MPE 2.5+L/300".
std::string VerdictLine(const LinearityRecord& m, const Evaluation& e,
                        const ResultTexts& texts = ResultTexts{});

}  // namespace results
