// A trend as Quillon shows it: a table for the console, CSV for a
// spreadsheet, and an SVG plot in the style of the deviation plot (range and
// scale error over time, the control band shaded, points outside it marked).
#pragma once

#include <string>
#include <vector>

#include "history/trend.h"

namespace history {

std::string TrendTable(const std::string& machine, const std::string& axis,
                       const std::vector<TrendPoint>& trend);

// RFC 4180: a header row, one row per measurement, CR LF line ends; a band
// that does not exist yet is an empty field.
std::string TrendCsv(const std::vector<TrendPoint>& trend);

std::string TrendPlotSvg(const std::string& machine, const std::string& axis,
                         const std::vector<TrendPoint>& trend);

}  // namespace history
