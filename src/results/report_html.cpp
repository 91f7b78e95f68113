/*
 * Builds the calibration report as one HTML string from a measurement record, its evaluation and a
 * report language. The Page helper supplies escaped string-table texts, numbers with the
 * language's decimal separator, and two-column table rows. ReportHtml appends, in order: head and
 * style, facts tables, verdict box, summary figures, the inline plot, the per-point table,
 * signature boxes and footer. Units, decimals and the columns that depend on the MPE and decision
 * rule are fixed once at the top and then used by every later section.
 */
#include "results/report_html.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "results/svg_plot.h"
#include "results/svg_writer.h"
#include "texts/message_format.h"
#include "texts/number_format.h"

namespace results {

namespace {

using svg::Escaped;

// The report's own texts in the string table.
enum ReportText : std::int32_t {
  kTitle = 164300,
  kAxis = 164301,
  kMachine = 164302,
  kMachineKey = 164303,
  kStepBar = 164304,
  kShareColumn = 164305,
  kDataFile = 164306,
  kTemperature = 164307,
  kTemperatureSensors = 164308,
  kTemperatureNone = 164309,
  kDateTime = 164310,
  kRequirement = 164311,
  kMpe = 164312,
  kMpeNone = 164313,
  kDecisionRule = 164314,
  kSimpleAcceptance = 164315,
  kVerdict = 164316,
  kPass = 164317,
  kFail = 164318,
  kNoVerdict = 164319,
  kPoint = 164320,
  kFace = 164321,
  kNominal = 164322,
  kRun = 164323,
  kMean = 164324,
  kUncertainty = 164325,
  kLimit = 164326,
  kShare = 164327,
  kResults = 164328,
  kScaleError = 164329,
  kResidual = 164330,
  kRange = 164331,
  kRepeatability = 164332,
  kPlot = 164333,
  kCalibratedBy = 164334,
  kSignature = 164335,
  kPoints = 164336,
  kWrittenBy = 164337,
  kOverLimit = 164338,
  kStepPitch = 164339,
  kUnknown = 164340,
  kGuardedAcceptance = 164341,
  kInvalid = 164342,
  kInvalidBecause = 164343,
  kCorrection = 164344,
  kCorrectionValue = 164345,
  kAcceptanceLimit = 164346,
  kMeansVerdict = 164347,
  kDefaultInputs = 164348,
  kNone = 164349,
  kWorstValue = 164350,
  kWorstValueColumn = 164351,
  // Texts the host's report already uses for the same things.
  kMachineModel = 164029,
  kCustomer = 164106,
  kSerialNumber = 164107,
  kDate = 164108,
};

// Fixed layout: A4 portrait with 14 mm margins leaves 182 mm for the page's
// content; the table and the plot are sized to it, and a table that runs
// over a page repeats its heading.
constexpr char kStyle[] = R"(
@page { size: A4 portrait; margin: 14mm; }
* { box-sizing: border-box; }
html { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 9pt; color: #111;
       margin: 0 auto; width: 182mm; max-width: 100%; }
h1 { font-size: 15pt; margin: 0 0 1mm 0; }
h2 { font-size: 11pt; margin: 5mm 0 1.5mm 0; border-bottom: 0.3mm solid #888;
     break-after: avoid; page-break-after: avoid; }
.sub { color: #444; margin-bottom: 3mm; }
@media screen { body { margin: 12mm auto; } }
.facts { display: flex; gap: 6mm; align-items: flex-start; }
.facts table { flex: 1; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 0.6mm 1.5mm; vertical-align: top; overflow-wrap: anywhere; }
.facts th { text-align: left; font-weight: normal; color: #444; width: 38%;
            overflow-wrap: normal; hyphens: auto; }
.points th { border-bottom: 0.3mm solid #333; text-align: right; vertical-align: bottom;
             hyphens: auto; overflow-wrap: normal; }
.points { font-size: 8pt; }
.points th, .points td { padding: 0.6mm 1.2mm; }
.points td { text-align: right; font-variant-numeric: tabular-nums; border-bottom: 0.1mm solid #ddd;
             white-space: nowrap; overflow-wrap: normal; }
.points thead { display: table-header-group; }
.points tr { break-inside: avoid; }
.over td { color: #b3121f; font-weight: bold; }
.verdict { font-size: 13pt; font-weight: bold; padding: 2mm 3mm; margin: 3mm 0;
           border: 0.4mm solid; break-inside: avoid; }
.pass { color: #1a7f37; } .fail { color: #b3121f; } .none { color: #444; }
.plot { break-inside: avoid; }
.plot svg { width: 100%; height: auto; display: block; }
.sign { display: flex; gap: 8mm; margin-top: 14mm; break-inside: avoid; }
.sign div { flex: 1; border-top: 0.3mm solid #333; padding-top: 1mm; color: #444; }
.note { margin: 1mm 0 0 0; }
.reasons { font-size: 9pt; font-weight: normal; margin: 1.5mm 0 0 0; }
.verdict ul { font-size: 9pt; font-weight: normal; margin: 1mm 0 0 0; padding-left: 5mm; }
footer { margin-top: 6mm; color: #666; font-size: 7.5pt; }
)";

// Holds only a reference to the language, so a Page must not outlive the ReportLanguage it was
// built from.
class Page {
 public:
  explicit Page(const ReportLanguage& lang) : lang_(lang) {}

  // A string-table text, escaped before it goes into the markup.
  std::string T(std::int32_t id) const { return Escaped(lang_.text(id)); }
  // Builds a digit pattern from the decimal count: 1 gives "0.0" and 3 gives "0.000". Zero or a
  // negative count gives "0", a whole number.
  std::string Num(double v, int decimals) const {
    std::string pattern = "0";
    if (decimals > 0) pattern += "." + std::string(static_cast<std::size_t>(decimals), '0');
    return texts::FormatNumber(v, pattern, lang_.decimal_separator);
  }
  // Both arguments go in unescaped, so callers pass text that is already markup-safe.
  static std::string Row(const std::string& label_html, const std::string& value_html) {
    return "<tr><th>" + label_html + "</th><td>" + value_html + "</td></tr>\n";
  }

 private:
  const ReportLanguage& lang_;
};

// The plot without its XML declaration, to stand inside the page.
std::string InlinePlot(const LinearityRecord& m, const Evaluation& e, const ResultTexts& texts) {
  std::string plot = DeviationPlotSvg(m, e, texts);
  // Only a plot that begins with an XML declaration is trimmed, up to and including the first
  // "?>"; any other plot is inserted as it is.
  if (plot.rfind("<?xml", 0) == 0) plot.erase(0, plot.find("?>") + 2);
  return plot;
}

}  // namespace

// Needs the command to start with "IT " and contain a comma. Everything after the first comma must
// parse completely as a finite number, so a trailing blank or a third value gives nullopt.
std::optional<double> BarTemperatureC(const LinearityRecord& m) {
  const std::string& command = m.temperature_command;
  const std::size_t comma = command.find(',');
  if (command.rfind("IT ", 0) != 0 || comma == std::string::npos) return std::nullopt;
  const std::string number = command.substr(comma + 1);
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Every value from the record or the evaluation passes through Escaped or Page's escaped texts
// before it joins the markup.
std::string ReportHtml(const LinearityRecord& m, const Evaluation& e, const ReportLanguage& lang) {
  const Page p(lang);
  // The report's units: mm and um, or inch and micro-inch, with the
  // decimals of the host's report.
  const bool metric = m.metric_units;
  // One inch is 25.4 mm and one micro-inch is 0.0254 um. A deviation of 2.5 um therefore shows as
  // 98 µin at 0 decimals, or 98.4 µin through dev_unit.
  const double length_factor = metric ? 1 : 1 / 25.4;
  const double deviation_factor = metric ? 1 : 1 / 0.0254;
  const std::string length_unit = metric ? "mm" : "in";
  const std::string deviation_unit = metric ? "\u00b5m" : "\u00b5in";
  const int length_decimals = metric ? 4 : 5;
  const int deviation_decimals = metric ? 1 : 0;
  // dev writes table values at the report's decimals. dev_unit writes summary figures one decimal
  // finer and adds the unit.
  auto dev = [&](double um) { return p.Num(um * deviation_factor, deviation_decimals); };
  auto dev_unit = [&](double um) {
    return p.Num(um * deviation_factor, deviation_decimals + 1) + " " + deviation_unit;
  };

  // The Content-Security-Policy allows only inline styles and data: images, so the page runs no
  // script and fetches nothing.
  std::string h = "<!DOCTYPE html>\n<html lang=\"" + Escaped(lang.html_lang) +
                  "\">\n<head>\n<meta charset=\"utf-8\">\n"
                  "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                  "style-src 'unsafe-inline'; img-src data:\">\n<title>" +
                  p.T(kTitle) + " \u2014 " + Escaped(m.axis) + " \u2014 " +
                  Escaped(m.machine_model) + "</title>\n<style>" + kStyle +
                  "</style>\n</head>\n<body>\n";
  h += "<h1>" + p.T(kTitle) + "</h1>\n";
  // The time zone is added after "UTC" only when the record has one. An empty zone adds nothing.
  h += "<div class=\"sub\">" + p.T(kAxis) + " " + Escaped(m.axis) + " \u00b7 " +
       Escaped(m.machine_model) + " \u00b7 " + Escaped(m.date_time) +
       (m.time_zone.empty() ? "" : " UTC" + Escaped(m.time_zone)) + "</div>\n";

  // Machine and customer; bar, temperature and date.
  const std::string unknown = p.T(kUnknown);
  // An empty field shows the language's "unknown" text rather than a blank cell.
  auto value = [&](const std::string& text) { return text.empty() ? unknown : Escaped(text); };
  h += "<div class=\"facts\">\n<table>\n";
  // header_entry_b is shown under the customer label and header_entry_a under the serial-number
  // label.
  h += Page::Row(p.T(kCustomer), value(m.header_entry_b));
  h += Page::Row(p.T(kMachineModel), value(m.machine_model));
  h += Page::Row(p.T(kSerialNumber), value(m.header_entry_a));
  h += Page::Row(p.T(kMachineKey), value(m.machine_key));
  h += Page::Row(p.T(kAxis), value(m.axis));
  h += Page::Row(
      p.T(kDateTime),
      value(m.date_time) + (m.time_zone.empty() ? "" : " (UTC" + Escaped(m.time_zone) + ")"));
  h += "</table>\n<table>\n";
  h += Page::Row(p.T(kStepBar), value(m.bar_maker));
  h += Page::Row(p.T(kDataFile), value(m.data_file));
  // The step pitch follows the report's units: mm to 4 decimals, or inches to 5.
  h += Page::Row(p.T(kStepPitch),
                 p.Num(m.step_pitch_mm * length_factor, length_decimals) + " " + length_unit);
  std::string temperature;
  // A temperature the operator typed is shown in °C. A command in any other form shows the sensors
  // text, and no command shows the none text.
  if (const auto celsius = BarTemperatureC(m))
    temperature = p.Num(*celsius, 1) + " \u00b0C";
  else if (!m.temperature_command.empty())
    temperature = p.T(kTemperatureSensors);
  else
    temperature = p.T(kTemperatureNone);
  h += Page::Row(p.T(kTemperature), temperature);
  // The MPE is printed in its own µm and mm form whatever the report's units.
  h += Page::Row(p.T(kMpe), e.mpe ? Escaped(e.mpe->Text()) + " \u00b5m (L in mm)" : p.T(kMpeNone));
  // The rule the evaluation applied; it judges every single value.
  h += Page::Row(p.T(kDecisionRule),
                 p.T(e.rule == DecisionRule::kGuarded ? kGuardedAcceptance : kSimpleAcceptance));
  h += "</table>\n</div>\n";

  // Verdict: an invalid measurement is never shown as a pass, whatever its
  // values would give.
  auto share = [&](double s) { return std::isfinite(s) ? p.Num(s * 100, 1) + " %" : "\u221e"; };
  // An invalid evaluation gets the fail styling and its reasons, each escaped as a list item. Its
  // pass flag is not consulted here.
  if (!e.valid()) {
    h += "<div class=\"verdict fail\">" + p.T(kVerdict) + ": " + p.T(kInvalid) +
         "<p class=\"reasons\">" + p.T(kInvalidBecause) + "</p>\n<ul>\n";
    for (const std::string& reason : e.invalid_reasons) h += "<li>" + Escaped(reason) + "</li>\n";
    h += "</ul>\n</div>\n";
  } else {
    // Without an MPE there is neither a pass nor a fail, only the neutral class and the no-verdict
    // text.
    const char* verdict_class = !e.mpe ? "none" : (e.pass ? "pass" : "fail");
    std::string verdict = !e.mpe ? p.T(kNoVerdict) : p.T(e.pass ? kPass : kFail);
    if (e.mpe && e.worst_point >= 0) {
      // worst_point is used as an index into m.points, so any non-negative value must be below the
      // point count. The filled text is escaped after filling, because FillText is given the raw
      // string-table text.
      const LinearityPoint& worst = m.points[static_cast<std::size_t>(e.worst_point)];
      verdict += " \u2014 " + Escaped(texts::FillText(
                                  lang.text(kWorstValue), std::to_string(worst.number),
                                  std::to_string(e.worst_run), share(e.worst_share), "", ""));
    }
    h += "<div class=\"verdict " + std::string(verdict_class) + "\">" + p.T(kVerdict) + ": " +
         verdict + "</div>\n";
  }

  // Summary figures.
  h += "<h2>" + p.T(kResults) + "</h2>\n<div class=\"facts\">\n<table>\n";
  // The scale error stays in µm/m in both unit systems.
  h += Page::Row(p.T(kScaleError), p.Num(e.scale_error_um_per_m, 2) + " \u00b5m/m");
  h += Page::Row(p.T(kResidual), dev_unit(e.max_residual_um));
  // The correction factor is shown to 8 decimals only when SuggestsCorrection agrees.
  if (SuggestsCorrection(m, e))
    h += Page::Row(p.T(kCorrection), Escaped(texts::FillText1(lang.text(kCorrectionValue),
                                                              p.Num(CorrectionFactor(e), 8))));
  std::string defaults;
  // Names the uncertainty inputs left at their defaults, separated by commas. When there are none,
  // the none text is shown.
  for (const std::string& name : e.uncertainty.defaults)
    defaults += (defaults.empty() ? "" : ", ") + Escaped(name);
  h += Page::Row(p.T(kDefaultInputs), defaults.empty() ? p.T(kNone) : defaults);
  h += "</table>\n<table>\n";
  h += Page::Row(p.T(kRange), dev_unit(e.range_um));
  if (e.repeatability_um) h += Page::Row(p.T(kRepeatability), dev_unit(*e.repeatability_um));
  // The means' verdict is shown only for a valid measurement with an MPE, more than one run and a
  // worst mean point. With a single run, the means are the values themselves.
  if (e.valid() && e.mpe && m.run_count > 1 && e.worst_mean_point >= 0)
    h += Page::Row(p.T(kMeansVerdict),
                   p.T(e.mean_pass ? kPass : kFail) + " (" + share(e.worst_mean_share) + ")");
  h += "</table>\n</div>\n";

  // The plot.
  h += "<h2>" + p.T(kPlot) + "</h2>\n<div class=\"plot\">" + InlinePlot(m, e, lang.plot_texts) +
       "</div>\n";

  // Every point.
  h += "<h2>" + p.T(kPoints) + "</h2>\n<table class=\"points\">\n<thead><tr><th>" + p.T(kPoint) +
       "</th><th>" + p.T(kFace) + "</th><th>" + p.T(kNominal) + " (" + length_unit + ")</th>";
  for (int r = 1; r <= m.run_count; ++r)
    h += "<th>" + Escaped(texts::FillText1(lang.text(kRun), std::to_string(r))) + " (" +
         deviation_unit + ")</th>";
  h += "<th>" + p.T(kMean) + " (" + deviation_unit + ")</th>";
  h += "<th>" + p.T(kUncertainty) + " (" + deviation_unit + ")</th>";
  // The limit, acceptance and share columns added here must match the cells added per row below.
  // Changing one condition without the other misaligns the table.
  const bool guarded = e.rule == DecisionRule::kGuarded;
  if (e.mpe) {
    h += "<th>" + p.T(kLimit) + " (" + deviation_unit + ")</th>";
    if (guarded) h += "<th>" + p.T(kAcceptanceLimit) + " (" + deviation_unit + ")</th>";
    h += "<th>" + p.T(kWorstValueColumn) + "</th>";
  }
  h += "</tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < m.points.size(); ++i) {
    const LinearityPoint& point = m.points[i];
    // A point counts as over only when it has a verdict and that verdict failed. A point without a
    // verdict is never marked.
    const bool over = i < e.verdicts.size() && !e.verdicts[i].pass;
    h += over ? "<tr class=\"over\">" : "<tr>";
    h += "<td>" + std::to_string(point.number) + "</td><td>" + std::to_string(point.face) +
         "</td><td>" + p.Num(point.nominal_mm * length_factor, length_decimals) + "</td>";
    // A point with fewer deviations than runs gets empty cells, which keeps later columns under
    // their headings.
    for (int r = 0; r < m.run_count; ++r)
      h += "<td>" +
           (static_cast<std::size_t>(r) < point.deviations_um.size()
                ? dev(point.deviations_um[static_cast<std::size_t>(r)])
                : std::string()) +
           "</td>";
    h += "<td>" + dev(point.mean_um) + "</td>";
    // U is shown one decimal finer than the deviations, the same as the summary figures.
    h += "<td>" +
         (i < e.uncertainty_um.size()
              ? p.Num(e.uncertainty_um[i] * deviation_factor, deviation_decimals + 1)
              : std::string()) +
         "</td>";
    if (e.mpe && i < e.verdicts.size()) {
      const PointVerdict& v = e.verdicts[i];
      h += "<td>" + dev(v.limit_um) + "</td>";
      if (guarded) h += "<td>" + dev(v.acceptance_um) + "</td>";
      // The ✗ mark on a row refers to the note printed under the table.
      h += "<td>" + share(v.value_share) + (over ? " \u2717" : std::string()) + "</td>";
    }
    h += "</tr>\n";
  }
  h += "</tbody>\n</table>\n";
  // The note explaining ✗ appears whenever an MPE is set and the evaluation did not pass.
  if (e.mpe && !e.pass) h += "<p class=\"note fail\">\u2717 " + p.T(kOverLimit) + "</p>\n";

  // Signature.
  h += "<div class=\"sign\"><div>" + p.T(kCalibratedBy) + "</div><div>" + p.T(kDate) +
       "</div><div>" + p.T(kSignature) + "</div></div>\n";
  // The version text is taken from the record and escaped with the filled-in footer text.
  h += "<footer>" +
       Escaped(texts::FillText1(lang.text(kWrittenBy), "Quillon " + m.quillon_version)) +
       "</footer>\n</body>\n</html>\n";
  return h;
}

}  // namespace results
