/*
 * Keeps a calibration history of linearity measurements in a database reached through the Database
 * interface. The constructor migrates the schema. Record and RecordAll validate each measurement;
 * Insert then writes a measurements row keyed by an identity string, plus child rows for the
 * results file, certified positions, passes, points, deviations and, for an invalid evaluation, an
 * exclusion. Exclusion state lives in the exclusions table, and every change is appended to
 * exclusion_log. List, Trend and Show read back through the shared kSummaryColumns list, whose
 * column order SummaryOf and Show index by position; Show also rebuilds the measurement and its
 * evaluation.
 */
#include "history/store.h"

#include <filesystem>

#include "history/date_time.h"
#include "history/schema.h"
#include "platform/system_platform.h"
#include "results/results_json.h"

namespace history {

namespace {

// Twelve columns, indexes 0 to 11, in the order SummaryOf reads them. The last is a subquery
// giving the exclusion reason, or NULL when the measurement is not excluded. Show appends its own
// columns from index 12, so adding or moving a column here shifts every index there too.
constexpr char kSummaryColumns[] =
    "id, date_time, machine_key, machine_model, axis, range_um, scale_error_um_per_m, "
    "max_residual_um, repeatability_um, mpe, verdict, "
    "(SELECT reason FROM exclusions WHERE measurement_id = measurements.id)";

// Reads the row strictly by position. Repeatability is optional because Insert stores NULL when
// the evaluation has none, and an empty excluded reason means the measurement has no exclusions
// row.
Summary SummaryOf(const Row& r) {
  Summary s;
  s.id = AsInt(r[0]);
  s.date_time = AsText(r[1]);
  s.machine_key = AsText(r[2]);
  s.machine_model = AsText(r[3]);
  s.axis = AsText(r[4]);
  s.range_um = AsDouble(r[5]);
  s.scale_error_um_per_m = AsDouble(r[6]);
  s.max_residual_um = AsDouble(r[7]);
  s.repeatability_um = AsOptionalDouble(r[8]);
  s.mpe = AsText(r[9]);
  s.verdict = AsText(r[10]);
  s.excluded = IsNull(r[11]) ? "" : AsText(r[11]);
  return s;
}

std::vector<Summary> Summaries(const std::vector<Row>& rows) {
  std::vector<Summary> out;
  out.reserve(rows.size());
  for (const Row& r : rows) out.push_back(SummaryOf(r));
  return out;
}

// Runs before any database work, so a malformed measurement throws HistoryError without a
// transaction being opened. The worst point is checked only against the top of the range because
// Insert looks it up only when an MPE is present and the index is not negative: with 10 points, 10
// is refused, while -1 passes and is stored as NULL.
void CheckRecordable(const quillon::LinearityRecord& m, const results::Evaluation& e) {
  if (!IsDateTime(m.date_time))
    throw HistoryError("the measurement's date and time \"" + m.date_time +
                       "\" is not YYYY-MM-DDTHH:MM:SS");
  if (m.machine_key.empty()) throw HistoryError("the measurement names no machine");
  if (m.axis.empty()) throw HistoryError("the measurement names no axis");
  if (e.mpe && e.worst_point >= static_cast<int>(m.points.size()))
    throw HistoryError("the evaluation's worst point is not one of the measurement's points");
}

// What tells one measurement from every other: the identifier of its results
// file, or for a file of an older Quillon its machine, axis and time.
std::string Identity(const quillon::LinearityRecord& m) {
  // A results file's own identifier wins. Otherwise the legacy form joins machine, axis and time
  // with "|", so two older files that differ in any of the three are kept apart.
  if (!m.measurement_id.empty()) return m.measurement_id;
  return "legacy:" + m.machine_key + "|" + m.axis + "|" + m.date_time;
}

}  // namespace

// Migrate runs once here, so every later query through db_ sees the current schema.
Store::Store(std::unique_ptr<Database> db) : db_(std::move(db)) { Migrate(*db_); }

std::string Store::Description() const { return db_->Name() + " " + db_->Where(); }

int Store::SchemaVersion() { return SchemaVersionOf(*db_); }

Recorded Store::Record(const quillon::LinearityRecord& m, const results::Evaluation& e,
                       const std::string& results_json) {
  CheckRecordable(m, e);
  // Validation happens outside the transaction; the measurement row and all its child rows are
  // written inside one.
  return InTransaction(*db_, [&] { return Insert(m, e, results_json); });
}

// Works in two rounds. Entries that fail CheckRecordable get their error at once and are left out;
// the rest are first inserted together in one transaction. If that throws a HistoryError, every
// valid entry is tried again in a transaction of its own, so one bad entry costs only itself.
// Outcomes line up with entries by index.
std::vector<Store::Outcome> Store::RecordAll(const std::vector<Entry>& entries) {
  std::vector<Outcome> outcomes(entries.size());
  std::vector<std::size_t> valid;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    try {
      CheckRecordable(*entries[i].measurement, entries[i].evaluation);
      valid.push_back(i);
    } catch (const HistoryError& e) {
      outcomes[i].error = e.what();
    }
  }
  try {
    InTransaction(*db_, [&] {
      for (std::size_t i : valid)
        outcomes[i].recorded =
            Insert(*entries[i].measurement, entries[i].evaluation, entries[i].results_json);
    });
    return outcomes;
  } catch (const HistoryUnavailable&) {
    throw;
  } catch (const HistoryError&) {
    // One of them cannot be recorded: each alone, so that it stops no other.
  }
  for (std::size_t i : valid) {
    // An entry inserted before the batch failed may still carry a result from that abandoned
    // transaction. Clearing it keeps a stale id from surviving if the entry's own retry fails.
    outcomes[i].recorded.reset();
    try {
      outcomes[i].recorded = InTransaction(*db_, [&] {
        return Insert(*entries[i].measurement, entries[i].evaluation, entries[i].results_json);
      });
    } catch (const HistoryUnavailable&) {
      throw;
    } catch (const HistoryError& e) {
      // The error stays on this entry only; the loop goes on with the next.
      outcomes[i].error = e.what();
    }
  }
  return outcomes;
}

Recorded Store::Insert(const quillon::LinearityRecord& m, const results::Evaluation& e,
                       const std::string& results_json) {
  using I = std::int64_t;
  const std::string identity = Identity(m);
  // The 26 values bind to $1 to $26 in this order, matching the column list of the INSERT below,
  // so a value added here needs a column at the same place there. The MPE, verdict, worst point
  // and worst share are NULL without an MPE.
  const std::vector<Value> row = {
      identity,
      m.machine_key,
      m.machine_model,
      m.axis,
      m.date_time,
      m.quillon_version,
      I{m.axis_length_mm},
      m.bar_maker,
      m.data_file,
      m.header_entry_a,
      m.header_entry_b,
      m.temperature_command,
      std::string(m.metric_units ? "mm" : "inch"),
      I{m.step_increment},
      Finite(m.step_pitch_mm),
      I{m.run_count},
      Finite(e.range_um),
      Finite(e.scale_error_um_per_m),
      Finite(e.intercept_um),
      Finite(e.max_residual_um),
      e.repeatability_um ? Finite(*e.repeatability_um) : Value(),
      e.mpe ? Value(e.mpe->Text()) : Value(),
      e.mpe ? Value(std::string(e.pass ? "PASS" : "FAIL")) : Value(),
      e.mpe && e.worst_point >= 0
          ? Value(I{m.points[static_cast<std::size_t>(e.worst_point)].number})
          : Value(),
      e.mpe ? Finite(e.worst_share) : Value(),
      UtcNow(),
  };
  // ON CONFLICT (identity) DO NOTHING with RETURNING id yields a row only for a new identity.
  // Recording the same measurement twice therefore gives an empty result, not an error.
  const auto inserted = db_->Query(
      "INSERT INTO measurements (identity, machine_key, machine_model, axis, date_time, "
      "quillon_version, axis_length_mm, bar_maker, data_file, header_entry_a, header_entry_b, "
      "temperature_command, units, step_increment, step_pitch_mm, run_count, range_um, "
      "scale_error_um_per_m, intercept_um, max_residual_um, repeatability_um, mpe, verdict, "
      "worst_point, worst_share_of_mpe, recorded_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, "
      "$9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22, $23, $24, $25, $26) "
      "ON CONFLICT (identity) DO NOTHING RETURNING id",
      row);
  // The identity was already stored: its id is returned with added false, and no child row is
  // touched, so a repeated record leaves the stored one as it was.
  if (inserted.empty()) {
    const auto existing = db_->Query("SELECT id FROM measurements WHERE identity = $1", {identity});
    // Neither inserted nor found: reported as an error rather than as a made-up id.
    if (existing.empty()) throw HistoryError("the measurement could neither be added nor found");
    return {AsInt(existing[0][0]), false};
  }
  const I id = AsInt(inserted[0][0]);
  db_->Execute("INSERT INTO results_files (measurement_id, results_json) VALUES ($1, $2)",
               {id, results_json});
  // The face is the vector index counted from 0; Show orders by it to rebuild the same vector.
  for (std::size_t f = 0; f < m.certified_positions_mm.size(); ++f)
    db_->Execute(
        "INSERT INTO certified_positions (measurement_id, face, position_mm) VALUES ($1, $2, $3)",
        {id, I(f), Finite(m.certified_positions_mm[f])});
  // Passes are numbered from 1, and Show reads them back ordered by this number.
  for (std::size_t p = 0; p < m.passes.size(); ++p)
    db_->Execute(
        "INSERT INTO passes (measurement_id, pass, start_face, span) VALUES ($1, $2, $3, $4)",
        {id, I(p + 1), I{m.passes[p].StartFace}, I{m.passes[p].Span}});
  // Each point's ordinal is its index in m.points. Its deviations carry the same ordinal with runs
  // numbered from 1, which is how Show attaches them back to the right point in run order.
  for (std::size_t i = 0; i < m.points.size(); ++i) {
    const quillon::LinearityPoint& point = m.points[i];
    db_->Execute(
        "INSERT INTO points (measurement_id, ordinal, number, face, nominal_mm, mean_um) "
        "VALUES ($1, $2, $3, $4, $5, $6)",
        {id, I(i), I{point.number}, I{point.face}, Finite(point.nominal_mm),
         Finite(point.mean_um)});
    for (std::size_t r = 0; r < point.deviations_um.size(); ++r)
      db_->Execute(
          "INSERT INTO deviations (measurement_id, ordinal, run, deviation_um) "
          "VALUES ($1, $2, $3, $4)",
          {id, I(i), I(r + 1), Finite(point.deviations_um[r])});
  }
  // An invalid evaluation is excluded at once, so Trend leaves it out. Its reasons are joined
  // after "invalid: "; for example, reasons "a" and "b" give "invalid: a; b". The exclusion and
  // its log entry share one timestamp.
  if (!e.valid()) {
    std::string reason = "invalid: ";
    for (std::size_t i = 0; i < e.invalid_reasons.size(); ++i)
      reason += (i ? "; " : "") + e.invalid_reasons[i];
    const std::string now = UtcNow();
    db_->Execute("INSERT INTO exclusions (measurement_id, reason, since) VALUES ($1, $2, $3)",
                 {id, reason, now});
    db_->Execute(
        "INSERT INTO exclusion_log (measurement_id, at, action, reason) VALUES ($1, $2, $3, $4)",
        {id, now, std::string("invalid"), reason});
  }
  return {id, true};
}

bool Store::Exclude(std::int64_t id, const std::string& reason) {
  return ChangeExclusion(id, reason, true);
}

bool Store::Include(std::int64_t id, const std::string& reason) {
  return ChangeExclusion(id, reason, false);
}

// Both Exclude and Include end here. A reason that is empty or made only of spaces and tabs is
// refused before any transaction. Inside the transaction the measurement must exist. When it is
// already in the requested state, nothing is written and the call returns false. Otherwise the
// exclusions row changes, an "exclude" or "include" log entry with the same timestamp is appended,
// and the call returns true.
bool Store::ChangeExclusion(std::int64_t id, const std::string& reason, bool exclude) {
  if (reason.find_first_not_of(" \t") == std::string::npos)
    throw HistoryError("a reason must be given");
  return InTransaction(*db_, [&]() -> bool {
    if (db_->Query("SELECT id FROM measurements WHERE id = $1", {id}).empty())
      throw HistoryError("no measurement " + std::to_string(id) + " in " + Description());
    const bool out =
        !db_->Query("SELECT measurement_id FROM exclusions WHERE measurement_id = $1", {id})
             .empty();
    if (out == exclude) return false;
    const std::string now = UtcNow();
    if (exclude)
      db_->Execute("INSERT INTO exclusions (measurement_id, reason, since) VALUES ($1, $2, $3)",
                   {id, reason, now});
    else
      db_->Execute("DELETE FROM exclusions WHERE measurement_id = $1", {id});
    db_->Execute(
        "INSERT INTO exclusion_log (measurement_id, at, action, reason) VALUES ($1, $2, $3, $4)",
        {id, now, std::string(exclude ? "exclude" : "include"), reason});
    return true;
  });
}

// The where lambda numbers each placeholder by the count of parameters so far: a filter with
// machine and since gives " WHERE machine_key = $1 AND date_time >= $2". date_time is compared as
// text, so a since of "YYYY-MM-DD" sorts before every time on that day and takes in the whole day.
std::vector<Summary> Store::List(const Filter& filter) {
  std::string sql = std::string("SELECT ") + kSummaryColumns + " FROM measurements";
  std::vector<Value> params;
  auto where = [&](const std::string& condition, const std::string& value) {
    params.push_back(value);
    sql += (params.size() == 1 ? " WHERE " : " AND ") + condition + " $" +
           std::to_string(params.size());
  };
  if (!filter.machine.empty()) where("machine_key =", filter.machine);
  if (!filter.axis.empty()) where("axis =", filter.axis);
  if (!filter.since.empty()) where("date_time >=", filter.since);
  // Ties on date_time fall back to id, so the order stays fixed for measurements with the same
  // time.
  sql += " ORDER BY date_time, id";
  return Summaries(db_->Query(sql, params));
}

// Unlike List, this leaves out measurements that have an exclusions row, so an excluded result
// never shapes a control band.
std::vector<Summary> Store::Trend(const std::string& machine, const std::string& axis) {
  return Summaries(db_->Query(std::string("SELECT ") + kSummaryColumns +
                                  " FROM measurements WHERE machine_key = $1 AND axis = $2 "
                                  "AND id NOT IN (SELECT measurement_id FROM exclusions) "
                                  "ORDER BY date_time, id",
                              {machine, axis}));
}

// Returns nullopt for an unknown id. Otherwise it reads the summary columns plus the header
// fields, then each child table in its stored order. Finally it recomputes the evaluation from the
// rebuilt measurement and lays the recorded figures over it.
std::optional<Stored> Store::Show(std::int64_t id) {
  const auto rows = db_->Query(
      std::string("SELECT ") + kSummaryColumns +
          ", quillon_version, axis_length_mm, bar_maker, data_file, header_entry_a, "
          "header_entry_b, temperature_command, units, step_increment, step_pitch_mm, run_count, "
          "intercept_um, worst_point, worst_share_of_mpe, recorded_at, "
          "(SELECT results_json FROM results_files WHERE measurement_id = measurements.id) "
          "FROM measurements WHERE id = $1",
      {id});
  if (rows.empty()) return std::nullopt;
  const Row& r = rows[0];
  Stored s;
  s.summary = SummaryOf(r);
  quillon::LinearityRecord& m = s.measurement;
  m.machine_key = s.summary.machine_key;
  m.machine_model = s.summary.machine_model;
  m.date_time = s.summary.date_time;
  m.axis = s.summary.axis;
  // The extra columns start at index 12, right after kSummaryColumns: 12 to 22 are header fields,
  // 23 to 25 are the intercept, worst point and worst share, 26 is recorded_at and 27 is the
  // results file text.
  m.quillon_version = AsText(r[12]);
  m.axis_length_mm = static_cast<std::int32_t>(AsInt(r[13]));
  m.bar_maker = AsText(r[14]);
  m.data_file = AsText(r[15]);
  m.header_entry_a = AsText(r[16]);
  m.header_entry_b = AsText(r[17]);
  m.temperature_command = AsText(r[18]);
  // Anything other than "mm" reads back as inch units, the only other value Insert writes.
  m.metric_units = AsText(r[19]) == "mm";
  m.step_increment = static_cast<std::int32_t>(AsInt(r[20]));
  m.step_pitch_mm = AsDouble(r[21]);
  m.run_count = static_cast<std::int32_t>(AsInt(r[22]));
  for (const Row& p : db_->Query(
           "SELECT position_mm FROM certified_positions WHERE measurement_id = $1 ORDER BY face",
           {id}))
    m.certified_positions_mm.push_back(AsDouble(p[0]));
  for (const Row& p : db_->Query(
           "SELECT start_face, span FROM passes WHERE measurement_id = $1 ORDER BY pass", {id}))
    m.passes.push_back(
        {static_cast<std::int32_t>(AsInt(p[0])), static_cast<std::int32_t>(AsInt(p[1]))});
  for (const Row& p : db_->Query("SELECT number, face, nominal_mm, mean_um FROM points "
                                 "WHERE measurement_id = $1 ORDER BY ordinal",
                                 {id})) {
    quillon::LinearityPoint point;
    point.number = static_cast<std::int32_t>(AsInt(p[0]));
    point.face = static_cast<std::int32_t>(AsInt(p[1]));
    point.nominal_mm = AsDouble(p[2]);
    point.mean_um = AsDouble(p[3]);
    m.points.push_back(point);
  }
  for (const Row& d : db_->Query("SELECT ordinal, deviation_um FROM deviations "
                                 "WHERE measurement_id = $1 ORDER BY ordinal, run",
                                 {id})) {
    const auto ordinal = static_cast<std::size_t>(AsInt(d[0]));
    // A deviation whose ordinal has no matching point is dropped. Ordering by ordinal, then run,
    // keeps each point's deviations in run order.
    if (ordinal < m.points.size()) m.points[ordinal].deviations_um.push_back(AsDouble(d[1]));
  }

  // The evaluation as recorded; the verdict of each point follows from the
  // recorded MPE, and the decision rule and the uncertainty inputs from the
  // recorded results file.
  s.recorded_at = AsText(r[26]);
  s.results_json = AsText(r[27]);
  results::Evaluation& e = s.evaluation;
  std::string why;
  // An empty MPE text means none was recorded, so nothing is parsed.
  const auto mpe = s.summary.mpe.empty() ? std::nullopt : results::ParseMpe(s.summary.mpe, why);
  results::EvaluationOptions options;
  // When the stored results file does not parse, the default options are used and the bar
  // positions stay empty.
  if (const auto file = results::ParseResultsJson(s.results_json, why)) {
    options = file->Options();
    m.bar_positions = file->measurement.bar_positions;  // kept in the file only
  }
  options.mpe = mpe;
  // Evaluate recomputes the per-point detail. The headline figures are then replaced by the stored
  // ones, so Show reports what was recorded rather than what a fresh evaluation gives.
  e = results::Evaluate(m, options);
  e.range_um = s.summary.range_um;
  e.scale_error_um_per_m = s.summary.scale_error_um_per_m;
  e.intercept_um = AsDouble(r[23]);
  e.max_residual_um = s.summary.max_residual_um;
  e.repeatability_um = s.summary.repeatability_um;
  // The verdict is read only when there is an MPE, matching Insert, which stores no verdict
  // without one.
  if (mpe) e.pass = s.summary.verdict == "PASS";
  for (const Row& c : db_->Query("SELECT at, action, reason FROM exclusion_log "
                                 "WHERE measurement_id = $1 ORDER BY id",
                                 {id}))
    s.exclusion_log.push_back({AsText(c[0]), AsText(c[1]), AsText(c[2])});
  return s;
}

// Throws instead of falling back to another folder when the platform names no data folder; the
// file name is always history.db.
std::string DefaultHistoryLocation() {
  const std::string folder = platform::DataFolder();
  if (folder.empty()) throw HistoryError("no default history: the user's data folder is unknown");
  return (std::filesystem::path(folder) / "history.db").string();
}

}  // namespace history
