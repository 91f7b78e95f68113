#include "history/schema.h"

#include <functional>
#include <vector>

namespace history {

namespace {

// "{id}" and "{real}" stand for the backend's own column types.
std::string InDialect(std::string sql, const Database& db) {
  for (const auto& [mark, type] :
       {std::pair<std::string, std::string>{"{id}", db.IdColumn()}, {"{real}", db.RealType()}})
    for (auto at = sql.find(mark); at != std::string::npos; at = sql.find(mark, at + type.size()))
      sql.replace(at, mark.size(), type);
  return sql;
}

// Version 1: one row per measurement with its evaluation (kept small, so a
// trend reads few pages), the results file's text beside it, and tables for the bar's certified
// positions, the passes, the points and each run's deviation. A measurement is identified by
// machine, axis and date and time: recording it again changes nothing.
const std::vector<std::string> kVersion1 = {
    R"(CREATE TABLE measurements (
      id {id},
      machine_key TEXT NOT NULL,
      machine_model TEXT NOT NULL,
      axis TEXT NOT NULL,
      date_time TEXT NOT NULL,
      quillon_version TEXT NOT NULL,
      axis_length_mm INTEGER NOT NULL,
      bar_maker TEXT NOT NULL,
      data_file TEXT NOT NULL,
      header_entry_a TEXT NOT NULL,
      header_entry_b TEXT NOT NULL,
      temperature_command TEXT NOT NULL,
      units TEXT NOT NULL CHECK (units IN ('mm', 'inch')),
      step_increment INTEGER NOT NULL,
      step_pitch_mm {real} NOT NULL,
      run_count INTEGER NOT NULL,
      range_um {real} NOT NULL,
      scale_error_um_per_m {real} NOT NULL,
      intercept_um {real} NOT NULL,
      max_residual_um {real} NOT NULL,
      repeatability_um {real},
      mpe TEXT,
      verdict TEXT CHECK (verdict IN ('PASS', 'FAIL')),
      worst_point INTEGER,
      worst_share_of_mpe {real},
      recorded_at TEXT NOT NULL,
      UNIQUE (machine_key, axis, date_time)
    ))",
    "CREATE INDEX measurements_by_date ON measurements (date_time)",
    R"(CREATE TABLE results_files (
      measurement_id BIGINT PRIMARY KEY REFERENCES measurements (id) ON DELETE CASCADE,
      results_json TEXT NOT NULL
    ))",
    R"(CREATE TABLE certified_positions (
      measurement_id BIGINT NOT NULL REFERENCES measurements (id) ON DELETE CASCADE,
      face INTEGER NOT NULL,
      position_mm {real} NOT NULL,
      PRIMARY KEY (measurement_id, face)
    ))",
    R"(CREATE TABLE passes (
      measurement_id BIGINT NOT NULL REFERENCES measurements (id) ON DELETE CASCADE,
      pass INTEGER NOT NULL,
      start_face INTEGER NOT NULL,
      span INTEGER NOT NULL,
      PRIMARY KEY (measurement_id, pass)
    ))",
    R"(CREATE TABLE points (
      measurement_id BIGINT NOT NULL REFERENCES measurements (id) ON DELETE CASCADE,
      ordinal INTEGER NOT NULL,
      number INTEGER NOT NULL,
      face INTEGER NOT NULL,
      nominal_mm {real} NOT NULL,
      mean_um {real} NOT NULL,
      PRIMARY KEY (measurement_id, ordinal)
    ))",
    R"(CREATE TABLE deviations (
      measurement_id BIGINT NOT NULL,
      ordinal INTEGER NOT NULL,
      run INTEGER NOT NULL,
      deviation_um {real} NOT NULL,
      PRIMARY KEY (measurement_id, ordinal, run),
      FOREIGN KEY (measurement_id, ordinal) REFERENCES points (measurement_id, ordinal)
        ON DELETE CASCADE
    ))",
};

// Version 2: a measurement is identified by its own identifier, the one its
// results file carries, so that two measurements of one axis in the same
// second are two rows. A measurement from before has the identifier
// "legacy:" + machine + "|" + axis + "|" + date and time, which is what its
// results file (without an identifier) is known by.
constexpr char kLegacyIdentity[] = "'legacy:' || machine_key || '|' || axis || '|' || date_time";

// SQLite cannot drop a table's UNIQUE constraint: the table is made anew
// (with foreign keys off, so that dropping the old one cascades to nothing).
void Version2Sqlite(Database& db) {
  // The table of version 1 with the identity in place of the old UNIQUE.
  std::string table = kVersion1[0];
  const auto replace = [&](const std::string& from, const std::string& to) {
    const auto at = table.find(from);
    if (at == std::string::npos) throw HistoryError("the history's schema steps do not fit");
    table.replace(at, from.size(), to);
  };
  replace("CREATE TABLE measurements (\n      id {id},",
          "CREATE TABLE measurements_v2 (\n      id {id},\n      identity TEXT NOT NULL UNIQUE,");
  replace(",\n      UNIQUE (machine_key, axis, date_time)", "");
  db.Execute(InDialect(table, db));
  const std::string columns =
      "id, machine_key, machine_model, axis, date_time, quillon_version, axis_length_mm, "
      "bar_maker, data_file, header_entry_a, header_entry_b, temperature_command, units, "
      "step_increment, step_pitch_mm, run_count, range_um, scale_error_um_per_m, intercept_um, "
      "max_residual_um, repeatability_um, mpe, verdict, worst_point, worst_share_of_mpe, "
      "recorded_at";
  db.Execute("INSERT INTO measurements_v2 (identity, " + columns + ") SELECT " + kLegacyIdentity +
             ", " + columns + " FROM measurements");
  db.Execute("DROP TABLE measurements");
  db.Execute("ALTER TABLE measurements_v2 RENAME TO measurements");
  db.Execute("CREATE INDEX measurements_by_date ON measurements (date_time)");
}

void Version2Postgres(Database& db) {
  db.Execute("ALTER TABLE measurements ADD COLUMN identity TEXT");
  db.Execute(std::string("UPDATE measurements SET identity = ") + kLegacyIdentity);
  db.Execute("ALTER TABLE measurements ALTER COLUMN identity SET NOT NULL");
  db.Execute("ALTER TABLE measurements ADD CONSTRAINT measurements_identity_key UNIQUE (identity)");
  for (const Row& r :
       db.Query("SELECT conname FROM pg_constraint WHERE conrelid = 'measurements'::regclass "
                "AND contype = 'u' AND conname <> 'measurements_identity_key'"))
    db.Execute("ALTER TABLE measurements DROP CONSTRAINT \"" + AsText(r[0]) + "\"");
}

void Version2(Database& db) {
  if (db.Name() == "SQLite")
    Version2Sqlite(db);
  else
    Version2Postgres(db);
  db.Execute("CREATE INDEX measurements_by_axis ON measurements (machine_key, axis, date_time)");
}

// kMigrations[v] takes a database from version v to v + 1.
const std::vector<std::function<void(Database&)>> kMigrations = {
    [](Database& db) {
      for (const std::string& sql : kVersion1) db.Execute(InDialect(sql, db));
    },
    Version2,
};
static_assert(kSchemaVersion == 2, "add the new version's step to kMigrations");

}  // namespace

int SchemaVersionOf(Database& db) {
  if (!db.HasTable("schema_version")) return 0;
  const auto rows = db.Query("SELECT version FROM schema_version");
  if (rows.size() != 1)
    throw HistoryError("the history database's schema_version table is damaged");
  return static_cast<int>(AsInt(rows[0][0]));
}

int Migrate(Database& db, int target) {
  auto check = [](int version) {
    if (version > kSchemaVersion)
      throw HistoryError("the history database has schema version " + std::to_string(version) +
                         ", newer than this Quillon knows (" + std::to_string(kSchemaVersion) +
                         "): use a newer Quillon");
  };
  // Most opens find the schema current and take no write lock.
  const int seen = SchemaVersionOf(db);
  check(seen);
  if (seen >= target) return seen;
  // Steps that make a table anew must not cascade to the rows that refer to it.
  db.EnforceForeignKeys(false);
  struct Restore {
    Database& db;
    ~Restore() {
      try {
        db.EnforceForeignKeys(true);
      } catch (const HistoryError&) {
        // The connection is closed with the error that ends the opening.
      }
    }
  } restore{db};
  return InTransaction(db, [&] {
    db.LockSchema();
    const int version = SchemaVersionOf(db);  // another opener may have migrated meanwhile
    check(version);
    if (version == 0) {
      if (db.HasTable("measurements"))
        throw HistoryError("the database holds a measurements table that is not Quillon's");
      db.Execute("CREATE TABLE schema_version (version INTEGER NOT NULL)");
      db.Execute("INSERT INTO schema_version (version) VALUES (0)");
    }
    for (int v = version; v < target; ++v) kMigrations[static_cast<std::size_t>(v)](db);
    if (version < target)
      db.Execute("UPDATE schema_version SET version = $1", {std::int64_t{target}});
    return version;
  });
}

}  // namespace history
