// The words Quillon puts in the plot and in its verdict line, in the
// operator's language: English here, the run's string table fills them in
// (see main/own_texts.h). The results files' own field values (a verdict of
// "PASS" or "FAIL" in the JSON) do not change with the language.
#pragma once

#include <string>

namespace results {

struct ResultTexts {
  std::string pass = "PASS";
  std::string fail = "FAIL";
  std::string no_verdict = "no MPE set: no verdict";
  // ?1? point number, ?2? face, ?3? share of the MPE, ?4? the MPE, ?5? the run.
  std::string worst_point = "worst point ?1? (face ?2?, run ?5?) at ?3? of the MPE ?4?";
  std::string infinite_share = "an infinite share";
  // The verdict line's closing words: the decision rule applied, then (with
  // more than one run) ?1? the means' verdict at ?2? their worst share.
  std::string simple_rule = "simple acceptance";
  std::string guarded_rule = "guarded acceptance: within the MPE less U";
  std::string every_value = "every value judged";
  std::string means_verdict = "the means ?1? at ?2?";
  std::string plot_title = "?1? axis linearity";        // ?1? the axis
  std::string nominal_axis = "Nominal distance (?1?)";  // ?1? the unit
  std::string deviation_axis = "Deviation (?1?)";
  std::string run = "Run ?1?";
  std::string mean = "Mean";
  std::string least_squares = "Least squares (?1?)";  // ?1? the slope with its unit
  // The mark of a point's worst value when it is over its limit.
  std::string over_limit = "Value over its limit";
  std::string uncertainty_bar = "\u00b1U (k = 2) of a value";  // the error bars
  // The plot's verdict for a measurement that cannot be one of the bar: ?1?
  // the first reason.
  std::string invalid = "INVALID, kept out of the trends: ?1?";
  // Quillon's console after a measurement: ?1? the axis, ?2? the verdict
  // line, ?3? the files written.
  std::string results_line = "?1? axis ?2?; results in ?3?";
};

}  // namespace results
