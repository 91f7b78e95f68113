// The calibration report as one self-contained HTML page laid out for A4
// printing: machine, customer, bar and temperature, date and time with the
// time zone, MPE and the decision rule applied, the verdict as the
// evaluation gives it (INVALID with its reasons for a measurement that
// cannot be one of the bar), the table of every point (each run, mean, U,
// limit, share), the deviation plot, scale error, residual and the suggested
// correction factor, and room for a signature. It holds no script and loads
// nothing from outside; every text is escaped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "results/evaluation.h"
#include "results/measurement.h"
#include "results/result_texts.h"

namespace results {

// Where the page's words come from: the string table's text of an ID, and
// the decimal separator of the language the page is written in.
struct ReportLanguage {
  std::function<std::string(std::int32_t)> text;
  char decimal_separator = '.';
  std::string html_lang = "en";
  ResultTexts plot_texts;  // the deviation plot's words
};

// The bar temperature in degrees Celsius the operator typed, read from the
// temperature command ("IT 11.7,20.3" gives 20.3); nullopt when none was
// typed (no compensation, or the machine's sensors).
std::optional<double> BarTemperatureC(const LinearityRecord& m);

// The whole page.
std::string ReportHtml(const LinearityRecord& m, const Evaluation& e, const ReportLanguage& lang);

}  // namespace results
