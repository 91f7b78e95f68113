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
  // The uncertainty line: ?1? U at ?2? the shortest distance, ?3? U at ?4?
  // the longest; then the inputs left at their defaults (?1?).
  std::string uncertainty_line = "U (k=2) ?1? um at ?2? mm to ?3? um at ?4? mm";
  std::string uncertainty_defaults = "; defaults: ?1?";
  std::string uncertainty_no_points = "U (k=2): no points";
  // ?1? the axis, ?2? the factor, ?3? the scale error, ?4? the measurement's
  // date and time.
  std::string correction_line =
      "suggested ?1? correction factor ?2? x the current value (scale error ?3? um/m of the "
      "measurement of ?4?)";
  std::string no_correction = "no correction suggested: this measurement is invalid";
  // ?1? the first reason; ?1? how many more.
  std::string invalid_line = "this measurement is INVALID, kept out of the history's trends: ?1?";
  std::string and_more = " (and ?1? more)";
  // After a run: ?1? a reason; ?1? the run, ?2? how many more reasons.
  std::string invalid_reason = "INVALID ?1?";
  std::string more_like_these =
      "INVALID run ?1?: ?2? more like these (every one in the results files)";
  std::string run_spoilt =
      "run ?1? cannot be a measurement of the bar; the measurement will be marked invalid (stop it "
      "now, or go on)";
  // When menu choice 3 reads the record: ?1? the axis, ?2? the value to
  // type, ?3? the factor, ?4? the current value, ?5? where it comes from
  // (?1? the scale error, ?2? the axis, ?3? the measurement's date and time).
  std::string suggested_value = "suggested ?1? correction value ?2? (?3? x the current ?4?; ?5?)";
  std::string suggestion_source = "scale error ?1? um/m of the ?2? axis measurement of ?3?";
  // The history after a measurement: ?1? its number, ?2? the history; ?1?
  // why it could not be recorded.
  std::string history_recorded = "History: measurement ?1? recorded in ?2?";
  std::string history_already = "History: measurement ?1? was already recorded in ?2?";
  std::string history_files_keep =
      "the measurement is not in the history (?1?); its results files keep it: quillon history "
      "import FILE";
  std::string history_lost_too = "the measurement is not in the history either (?1?)";
  // ?1? the axis, ?2? the verdict line, ?3? why the files were not written.
  std::string files_not_written = "?1? axis ?2?; the results files were not written: ?3?";
  // ?1? the results file, ?2? why it could not be marked.
  std::string not_marked =
      "?1? is not marked for the history at the next start (?2?): quillon history import FILE";
};

}  // namespace results
