/*
 * Writes a linearity measurement and its evaluation as an indented JSON text, and reads such a
 * text back as a ReadResults. Reading works in stages. A SAX pass (DepthCheck) first rejects
 * malformed or too deeply nested text without building anything. A full parse follows, then a
 * Reader walks the fields: it keeps only the first error in the caller's string, and after that
 * error every access returns nothing. The format name and version are checked before anything
 * else, and the version decides which names the header entries are read under. Of the evaluation,
 * only the options it was made with are read back (MPE, decision rule, uncertainty inputs,
 * plausibility limit), so that the caller can evaluate the measurement again.
 */
#include "results/results_json.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "results/report_html.h"

namespace results {

namespace {

using nlohmann::json;

// Deviations and positions never hold infinities; a share of a zero limit
// can, and JSON has no such number.
json Finite(double value) { return std::isfinite(value) ? json(value) : json(nullptr); }

// An empty optional is written as null, the same way Finite writes a number that JSON cannot hold.
template <typename T>
json Optional(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

// Field access that says which field is wrong.
class Reader {
 public:
  // The Reader writes into the caller's error string through a reference, so it must not outlive
  // that string. Once ok_ is false, every accessor returns at once, so the first message is the
  // one that survives.
  explicit Reader(std::string& error) : error_(error) {}

  // With `number` set, any numeric kind is accepted and `kind` is ignored. This is needed because
  // nlohmann keeps integer, unsigned and float apart: a written 5 is number_unsigned and would
  // fail an exact match against number_float.
  const json* Field(const json& object, const char* name, json::value_t kind, bool number = false) {
    if (!ok_) return nullptr;
    const auto it = object.find(name);
    const bool right = it != object.end() && (number ? it->is_number() : it->type() == kind);
    if (!right) {
      error_ = std::string("the field \"") + name + "\" is missing or not " +
               (number ? "a number" : Kind(kind));
      ok_ = false;
      return nullptr;
    }
    return &*it;
  }
  std::string Text(const json& o, const char* name) {
    const json* f = Field(o, name, json::value_t::string);
    // On failure this returns an empty string, so a caller that compares the result must check
    // ok() first to tell a missing field from a wrong value.
    return f ? f->get<std::string>() : "";
  }
  double Number(const json& o, const char* name) {
    const json* f = Field(o, name, json::value_t::number_float, true);
    return f ? f->get<double>() : 0;
  }
  std::int32_t Integer(const json& o, const char* name, std::int32_t low, std::int32_t high) {
    const json* f = Field(o, name, json::value_t::number_integer, true);
    if (!f) return 0;
    // The value is read as a double so that 3.0 is accepted and 3.5 is refused. For example,
    // "run": 4 with the range 1 to 3 gives "must be a whole number from 1 to 3".
    const double v = f->get<double>();
    if (v != std::floor(v) || v < low || v > high) {
      error_ = std::string("the field \"") + name + "\" must be a whole number from " +
               std::to_string(low) + " to " + std::to_string(high);
      ok_ = false;
      return 0;
    }
    return static_cast<std::int32_t>(v);
  }
  const json* Array(const json& o, const char* name, std::size_t most) {
    const json* f = Field(o, name, json::value_t::array);
    // The size limit is checked before any entry is read, so an overlong list costs nothing more.
    if (f && f->size() > most) {
      error_ = std::string("the field \"") + name + "\" has too many entries";
      ok_ = false;
      return nullptr;
    }
    return f;
  }
  const json* Object(const json& o, const char* name) {
    return Field(o, name, json::value_t::object);
  }
  void Fail(const std::string& why) {
    // A later failure never overwrites the first message, but it still marks the read as failed.
    if (ok_) error_ = why;
    ok_ = false;
  }
  bool ok() const { return ok_; }

 private:
  // Gives the word used in the "missing or not …" message for the kinds that are checked exactly.
  static const char* Kind(json::value_t kind) {
    switch (kind) {
      case json::value_t::string:
        return "a text";
      case json::value_t::array:
        return "a list";
      case json::value_t::object:
        return "an object";
      default:
        return "of the right kind";
    }
  }
  std::string& error_;
  bool ok_ = true;
};

// Limits that keep a damaged file from asking for absurd amounts of work.
constexpr std::size_t kMostPoints = 200;
constexpr std::size_t kMostDepth = 16;  // a results file nests four deep
constexpr std::size_t kLongestId = 64;
// 51 entries is one per face numbered 0 to 50, the range that the face fields below accept.
constexpr std::size_t kMostFaces = 51;
// Bar positions are capped at three times this, which is one per pass for each of at most three
// runs.
constexpr std::size_t kMostPasses = 20;

// Reads through a document without building it and stops at the first
// value nested deeper than kMostDepth: a file of millions of nested lists
// costs one quick pass and no memory.
class DepthCheck : public nlohmann::json_sax<json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  // Objects and lists share a single depth count. Returning false stops sax_parse, which then
  // returns false. For example, 17 nested lists fail on the 17th opening bracket.
  bool start_object(std::size_t) override { return ++depth_ <= kMostDepth; }
  bool key(string_t&) override { return true; }
  // The comma expression steps the depth back down, then lets parsing go on.
  bool end_object() override { return --depth_, true; }
  bool start_array(std::size_t) override { return ++depth_ <= kMostDepth; }
  bool end_array() override { return --depth_, true; }
  // Returning false here makes any syntax error fail the depth pass as well, so malformed text is
  // refused before the full parse.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  std::size_t depth_ = 0;
};

// Accepts 1 to 64 ASCII letters, digits and hyphens. Bytes of non-ASCII characters fall outside
// every range checked and are refused.
bool IsIdentifier(const std::string& text) {
  if (text.empty() || text.size() > kLongestId) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'))
      return false;
  return true;
}

}  // namespace

// UncertaintyInputs holds each input as text. Every input except bar_uncertainty is written as a
// JSON number converted with stod; bar_uncertainty stays text. The defaults list names the inputs
// that were left at their defaults, and the reader skips those.
static json UncertaintyJson(const Evaluation& e) {
  json inputs = json::object();
  for (const std::string& name : UncertaintyInputs::AllNames()) {
    const std::string text = e.uncertainty.Get(name);
    if (name == "bar_uncertainty")
      inputs[name] = text;
    else
      inputs[name] = std::stod(text);
  }
  return {{"coverage_factor", 2},
          {"inputs", inputs},
          {"defaults", e.uncertainty.defaults},
          {"repeatability_sd_um", e.repeatability_sd_um}};
}

// The decision rule and uncertainty inputs a results file was evaluated
// with; a file without them (version 1) keeps the defaults.
static void ReadEvaluationOptions(const json& evaluation, ReadResults& out, Reader& r) {
  // A missing or non-text rule keeps the simple default. A text that ParseDecisionRule rejects
  // makes the whole read fail.
  const auto rule = evaluation.find("decision_rule");
  if (rule != evaluation.end() && rule->is_string()) {
    const auto parsed = ParseDecisionRule(rule->get<std::string>());
    if (!parsed) r.Fail("the decision rule must be simple or guarded");
    if (parsed) out.rule = *parsed;
  }
  // A limit that is not a positive number is ignored, which leaves the option unset rather than
  // failing.
  const auto limit = evaluation.find("plausibility_limit_um");
  if (limit != evaluation.end() && limit->is_number() && limit->get<double>() > 0)
    out.plausibility_limit_um = limit->get<double>();
  const auto u = evaluation.find("uncertainty");
  // A missing uncertainty block or inputs object is not an error: every input keeps its default.
  if (u == evaluation.end() || !u->is_object()) return;
  const auto inputs = u->find("inputs");
  if (inputs == u->end() || !inputs->is_object()) return;
  std::vector<std::string> defaults;
  if (const auto d = u->find("defaults"); d != u->end() && d->is_array())
    for (const json& name : *d)
      if (name.is_string()) defaults.push_back(name.get<std::string>());
  for (const std::string& name : UncertaintyInputs::AllNames()) {
    const auto it = inputs->find(name);
    if (it == inputs->end()) continue;
    // An input written as a default is not set, so the reading program's own default applies
    // instead of the value written.
    if (std::find(defaults.begin(), defaults.end(), name) != defaults.end()) continue;
    // A number goes back to text through dump(), so Set parses it as it would parse typed input.
    // For example, 0.5 becomes "0.5".
    const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
    std::string why;
    if (!out.uncertainty.Set(name, text, why)) r.Fail(why);
  }
}

// Where each continuation pass found its start face; a position that is not
// a number (written as null) stays out of reach of every tolerance.
static void ReadBarPositions(const json& doc, LinearityRecord& m, Reader& r) {
  // At most kMostPasses × 3 = 60 entries.
  const json* positions = r.Array(doc, "bar_positions", kMostPasses * 3);
  if (!positions) return;
  for (const json& b : *positions) {
    if (!b.is_object()) r.Fail("a bar position is not an object");
    // This check sits after the object test so that a failure from the previous entry also stops
    // the loop.
    if (!r.ok()) return;
    BarPosition p;
    p.run = r.Integer(b, "run", 1, 3);
    p.pass = r.Integer(b, "pass", 1, static_cast<std::int32_t>(kMostPasses));
    p.start_face = r.Integer(b, "start_face", 0, 50);
    // A null position is read as NaN, which mirrors Finite on writing. A missing position still
    // fails through r.Number.
    for (auto [name, value] :
         {std::pair{"expected_mm", &p.expected_mm}, {"found_mm", &p.found_mm}}) {
      const auto it = b.find(name);
      if (it != b.end() && it->is_null())
        *value = NAN;
      else
        *value = r.Number(b, name);
    }
    m.bar_positions.push_back(p);
  }
}

// Builds the document as nested nlohmann values. Fields that need an MPE are written as null when
// there is none.
std::string ResultsJson(const LinearityRecord& m, const Evaluation& e) {
  json acceptance = json(nullptr);
  if (e.mpe) {
    acceptance = json::array();
    // One acceptance limit is written per verdict, in verdict order.
    for (const PointVerdict& v : e.verdicts) acceptance.push_back(v.acceptance_um);
  }
  json passes = json::array();
  for (const PassEntry& p : m.passes)
    passes.push_back({{"start_face", p.StartFace}, {"span", p.Span}});
  json bar_positions = json::array();
  for (const BarPosition& b : m.bar_positions)
    bar_positions.push_back({{"run", b.run},
                             {"pass", b.pass},
                             {"start_face", b.start_face},
                             {"expected_mm", Finite(b.expected_mm)},
                             {"found_mm", Finite(b.found_mm)}});
  json points = json::array();
  for (const LinearityPoint& p : m.points)
    points.push_back({{"number", p.number},
                      {"face", p.face},
                      {"nominal_mm", p.nominal_mm},
                      {"deviations_um", p.deviations_um},
                      {"mean_um", p.mean_um}});
  json evaluation = {
      {"range_um", e.range_um},
      {"scale_error_um_per_m", e.scale_error_um_per_m},
      {"intercept_um", e.intercept_um},
      {"max_residual_um", e.max_residual_um},
      {"repeatability_um", Optional(e.repeatability_um)},
      {"mpe", e.mpe ? json(e.mpe->Text()) : json(nullptr)},
      {"verdict", e.mpe ? json(e.pass ? "PASS" : "FAIL") : json(nullptr)},
      {"worst_point",
       e.mpe && e.worst_point >= 0 ? json(m.points[e.worst_point].number) : json(nullptr)},
      {"worst_run", e.mpe && e.worst_point >= 0 ? json(e.worst_run) : json(nullptr)},
      {"worst_share_of_mpe", e.mpe ? Finite(e.worst_share) : json(nullptr)},
      {"decision_rule", DecisionRuleName(e.rule)},
      {"mean_verdict", e.mpe ? json(e.mean_pass ? "PASS" : "FAIL") : json(nullptr)},
      {"worst_mean_point", e.mpe && e.worst_mean_point >= 0
                               ? json(m.points[e.worst_mean_point].number)
                               : json(nullptr)},
      {"worst_mean_share_of_mpe", e.mpe ? Finite(e.worst_mean_share) : json(nullptr)},
      {"uncertainty_um", e.uncertainty_um},
      {"acceptance_limit_um", acceptance},
      {"uncertainty", UncertaintyJson(e)},
      {"valid", e.valid()},
      {"invalid_reasons", e.invalid_reasons},
      {"plausibility_limit_um", e.plausibility_limit_um},
  };
  // The header entries are written under their version 3 names, serial_number and customer.
  json doc = {
      {"format", kFormatName},
      {"version", kFormatVersion},
      {"quillon_version", m.quillon_version},
      {"measurement_id", m.measurement_id},
      {"machine",
       {{"key", m.machine_key}, {"model", m.machine_model}, {"serial_number", m.header_entry_a}}},
      {"customer", m.header_entry_b},
      {"date_time", m.date_time},
      {"time_zone", m.time_zone.empty() ? json(nullptr) : json(m.time_zone)},
      {"axis", m.axis},
      {"axis_length_mm", m.axis_length_mm},
      {"bar",
       {{"maker", m.bar_maker},
        {"data_file", m.data_file},
        {"certified_positions_mm", m.certified_positions_mm},
        {"temperature_c", Optional(BarTemperatureC(m))}}},
      {"temperature_command", m.temperature_command},
      {"units", m.metric_units ? "mm" : "inch"},
      {"step_increment", m.step_increment},
      {"step_pitch_mm", m.step_pitch_mm},
      {"run_count", m.run_count},
      {"passes", passes},
      {"points", points},
      {"evaluation", evaluation},
  };
  // An empty id is left out. The reader reads the id only when it is present, and IsIdentifier
  // would refuse an empty one.
  if (m.measurement_id.empty()) doc.erase("measurement_id");
  // The bar_positions field appears only when positions were recorded.
  if (!m.bar_positions.empty()) doc["bar_positions"] = bar_positions;
  // Invalid UTF-8 in a typed header entry is replaced, never refused.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<ReadResults> ParseResultsJson(const std::string& text, std::string& error) {
  DepthCheck depth;
  // The depth pass comes before the real parse, so a hugely nested text never builds a tree.
  if (!json::sax_parse(text, &depth)) {
    error = "not a JSON results file";
    return std::nullopt;
  }
  // With exceptions off, a parse error yields a discarded value instead of throwing.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON results file";
    return std::nullopt;
  }
  Reader r(error);
  if (r.Text(doc, "format") != kFormatName) {
    // When the field is missing, the Reader has already written its message. Only a wrong value
    // gets this one.
    if (r.ok())
      error = "not a Quillon linearity results file (format is not \"quillon-linearity\")";
    return std::nullopt;
  }
  // The value is first taken as any whole number up to 2^30, then checked against the supported
  // span. For example, 4 gives "results file version 4 is not supported (1 to 3 are)".
  const std::int32_t version = r.Integer(doc, "version", 0, 1 << 30);
  if (version < kOldestFormatVersion || version > kFormatVersion) {
    if (r.ok())
      error = "results file version " + doc.at("version").dump() + " is not supported (" +
              std::to_string(kOldestFormatVersion) + " to " + std::to_string(kFormatVersion) +
              " are)";
    return std::nullopt;
  }
  ReadResults out;
  LinearityRecord& m = out.measurement;
  if (doc.contains("measurement_id")) {
    m.measurement_id = r.Text(doc, "measurement_id");
    if (r.ok() && !IsIdentifier(m.measurement_id))
      r.Fail("the field \"measurement_id\" is not an identifier");
  }
  m.quillon_version = r.Text(doc, "quillon_version");
  if (const json* machine = r.Object(doc, "machine")) {
    m.machine_key = r.Text(*machine, "key");
    m.machine_model = r.Text(*machine, "model");
    // Only version 3 files carry the serial number inside machine.
    if (version >= 3) m.header_entry_a = r.Text(*machine, "serial_number");
  }
  m.date_time = r.Text(doc, "date_time");
  if (version >= 3) {
    m.header_entry_b = r.Text(doc, "customer");
    const auto zone = doc.find("time_zone");
    // The time zone is optional. A value that is not text is ignored rather than failing.
    if (zone != doc.end() && zone->is_string()) m.time_zone = zone->get<std::string>();
  } else {
    // Versions 1 and 2 named the two header entries by letter.
    m.header_entry_a = r.Text(doc, "header_entry_a");
    m.header_entry_b = r.Text(doc, "header_entry_b");
  }
  m.axis = r.Text(doc, "axis");
  if (r.ok() && m.axis != "X" && m.axis != "Y" && m.axis != "Z")
    r.Fail("the axis must be X, Y or Z");
  m.axis_length_mm = r.Integer(doc, "axis_length_mm", 0, 1 << 30);
  if (const json* bar = r.Object(doc, "bar")) {
    m.bar_maker = r.Text(*bar, "maker");
    m.data_file = r.Text(*bar, "data_file");
    if (const json* positions = r.Array(*bar, "certified_positions_mm", kMostFaces))
      for (const json& v : *positions) {
        if (!v.is_number()) r.Fail("a certified position is not a number");
        // Once a value fails, neither it nor any later value is stored.
        if (r.ok()) m.certified_positions_mm.push_back(v.get<double>());
      }
  }
  m.temperature_command = r.Text(doc, "temperature_command");
  const std::string units = r.Text(doc, "units");
  if (r.ok() && units != "mm" && units != "inch") r.Fail("the units must be mm or inch");
  // Any value other than "mm" reads as inch units; a value that is neither has already failed
  // above.
  m.metric_units = units == "mm";
  m.step_increment = r.Integer(doc, "step_increment", 1, 4);
  m.step_pitch_mm = r.Number(doc, "step_pitch_mm");
  m.run_count = r.Integer(doc, "run_count", 1, 3);
  if (const json* passes = r.Array(doc, "passes", kMostPasses))
    for (const json& p : *passes) {
      if (!p.is_object()) r.Fail("a pass is not an object");
      if (!r.ok()) break;
      // A braced initializer list evaluates its elements left to right, so a bad start_face is
      // reported before a bad span.
      m.passes.push_back({r.Integer(p, "start_face", 0, 50), r.Integer(p, "span", 0, 50)});
    }
  // Written since the bar moves are checked, only for a run of several passes.
  if (doc.contains("bar_positions")) ReadBarPositions(doc, m, r);
  if (const json* points = r.Array(doc, "points", kMostPoints))
    for (const json& p : *points) {
      if (!p.is_object()) r.Fail("a point is not an object");
      if (!r.ok()) break;
      LinearityPoint point;
      point.number = r.Integer(p, "number", 1, 1 << 30);
      point.face = r.Integer(p, "face", 0, 50);
      point.nominal_mm = r.Number(p, "nominal_mm");
      point.mean_um = r.Number(p, "mean_um");
      // At most three deviations are allowed, matching the run_count limit of 3.
      if (const json* devs = r.Array(p, "deviations_um", 3))
        for (const json& d : *devs) {
          if (!d.is_number()) r.Fail("a deviation is not a number");
          if (r.ok()) point.deviations_um.push_back(d.get<double>());
        }
      // Each point must hold exactly one deviation per run. For example, a run_count of 3 with two
      // values fails.
      if (r.ok() && point.deviations_um.size() != static_cast<std::size_t>(m.run_count))
        r.Fail("point " + std::to_string(point.number) + " does not hold one deviation per run");
      // The point is stored even after a failure, because the whole result is dropped at the end
      // whenever anything failed.
      m.points.push_back(point);
    }
  if (const json* evaluation = r.Object(doc, "evaluation")) {
    const auto it = evaluation->find("mpe");
    // An MPE that is missing or null leaves out.mpe empty, which means no verdict. Only a text
    // that ParseMpe refuses is an error.
    if (it != evaluation->end() && it->is_string()) {
      std::string why;
      out.mpe = ParseMpe(it->get<std::string>(), why);
      if (!out.mpe) r.Fail(why);
    }
    ReadEvaluationOptions(*evaluation, out, r);
  }
  // All or nothing: any error recorded on the way discards everything read so far.
  if (!r.ok()) return std::nullopt;
  return out;
}

}  // namespace results
