// The small SQL seam under the calibration history: one connection to a
// database that runs parameterised statements ($1, $2, ... in the text) in
// explicit transactions. SQLite and PostgreSQL each implement it; the
// history's schema and queries are written once above it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace history {

// A failure of the database: it cannot be opened, a statement fails, the
// schema is foreign or newer than this Quillon. what() is one line.
class HistoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A database that cannot be reached or that did not answer in time (a lock
// held too long, a statement cut off, a full or read-only disk): the same
// work may succeed later.
class HistoryUnavailable : public HistoryError {
 public:
  using HistoryError::HistoryError;
};

// A parameter or a column value. A backend may hand numbers back as text
// (PostgreSQL's text protocol); the accessors below convert.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
using Row = std::vector<Value>;

bool IsNull(const Value& v);
std::int64_t AsInt(const Value& v);
double AsDouble(const Value& v);  // NULL is NaN
std::string AsText(const Value& v);
std::optional<double> AsOptionalDouble(const Value& v);
// A double as a parameter: NULL when it is not finite (NaN, infinity).
Value Finite(double v);
template <typename T>
Value OrNull(const std::optional<T>& v) {
  return v ? Value(*v) : Value();
}

class Database {
 public:
  virtual ~Database() = default;

  // "SQLite" or "PostgreSQL", and the file or the server (no password),
  // for messages.
  virtual std::string Name() const = 0;
  virtual std::string Where() const = 0;
  // Column types of the schema in this backend's words.
  virtual std::string IdColumn() const = 0;  // an auto-numbered primary key
  virtual std::string RealType() const = 0;

  // A write transaction. Begin waits for other writers as the backend does
  // (SQLite: the busy timeout); LockSchema makes concurrent openers apply
  // migrations one after the other.
  virtual void Begin() = 0;
  // Whether deleting a row cascades to the rows that refer to it; set
  // outside a transaction. A backend that can alter its constraints in
  // place need not switch them off.
  virtual void EnforceForeignKeys(bool) {}
  virtual void LockSchema() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() noexcept = 0;

  virtual void Execute(const std::string& sql, const std::vector<Value>& params = {}) = 0;
  virtual std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params = {}) = 0;
  // Whether a table of that name exists.
  virtual bool HasTable(const std::string& name) = 0;
};

// Runs `work` inside a transaction: committed when it returns, rolled back
// when it throws (the exception goes on).
template <typename Work>
auto InTransaction(Database& db, Work&& work) {
  db.Begin();
  try {
    if constexpr (std::is_void_v<decltype(work())>) {
      work();
      db.Commit();
    } else {
      auto result = work();
      db.Commit();
      return result;
    }
  } catch (...) {
    db.Rollback();
    throw;
  }
}

std::unique_ptr<Database> OpenSqlite(const std::string& path);
// `url` is a libpq connection string, "postgresql://host/db" or "host=... dbname=...".
std::unique_ptr<Database> OpenPostgres(const std::string& url);

}  // namespace history
