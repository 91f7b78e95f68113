// The history's SQLite backend, on SQLite's own C library. Writers take the
// database's write lock when their transaction begins (BEGIN IMMEDIATE) and
// wait for one another through the busy timeout; the write-ahead log lets
// readers go on meanwhile, and a process killed in a transaction leaves a
// log that the next opener rolls back.
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <thread>

#include "history/database.h"

namespace history {

namespace {

constexpr int kBusyTimeoutMs = 15000;

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(const std::string& path) : path_(path) {
    // One connection serves one thread: SQLite need not lock inside it.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw HistoryError("cannot open the history database " + path + ": " + why);
    }
    try {
      sqlite3_busy_timeout(db_, kBusyTimeoutMs);
      // Setting the journal mode also tells whether the file is a database.
      SwitchToWriteAheadLog();
      Execute("PRAGMA synchronous=FULL");
      Execute("PRAGMA foreign_keys=ON");
    } catch (...) {
      Close();
      throw;
    }
  }

  ~SqliteDatabase() override { Close(); }

  std::string Name() const override { return "SQLite"; }
  std::string Where() const override { return path_; }
  std::string IdColumn() const override { return "INTEGER PRIMARY KEY"; }
  std::string RealType() const override { return "REAL"; }

  void Begin() override { Execute("BEGIN IMMEDIATE"); }
  void EnforceForeignKeys(bool on) override {
    Execute(on ? "PRAGMA foreign_keys=ON" : "PRAGMA foreign_keys=OFF");
  }
  void LockSchema() override {}  // BEGIN IMMEDIATE already holds the only write lock
  void Commit() override { Execute("COMMIT"); }
  void Rollback() noexcept override {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  void Execute(const std::string& sql, const std::vector<Value>& params = {}) override {
    Run(sql, params, nullptr);
  }

  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params = {}) override {
    std::vector<Row> rows;
    Run(sql, params, &rows);
    return rows;
  }

  bool HasTable(const std::string& name) override {
    return !Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = $1", {name}).empty();
  }

 private:
  // The write-ahead log is a property of the file: the first opener switches
  // it on. The switch needs the database to itself, and SQLite answers
  // "locked" at once, without its busy wait, while another process opens
  // the new file at the same moment: retry for as long as the busy timeout.
  void SwitchToWriteAheadLog() {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
      try {
        if (AsText(Query("PRAGMA journal_mode").at(0).at(0)) == "wal") return;
        Execute("PRAGMA journal_mode=WAL");
        return;
      } catch (const HistoryError&) {
        const int code = sqlite3_errcode(db_);
        if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) ||
            std::chrono::steady_clock::now() >= deadline)
          throw;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  [[noreturn]] void Fail() const {
    const std::string why = "history database " + path_ + ": " + sqlite3_errmsg(db_);
    switch (sqlite3_errcode(db_) & 0xff) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
      case SQLITE_IOERR:
      case SQLITE_FULL:
      case SQLITE_READONLY:
      case SQLITE_CANTOPEN:
      case SQLITE_PROTOCOL:
        throw HistoryUnavailable(why);
      default:
        throw HistoryError(why);
    }
  }

  sqlite3_stmt* Prepared(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
      Fail();
    statements_.emplace(sql, statement);
    return statement;
  }

  void Bind(sqlite3_stmt* statement, const std::vector<Value>& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      const std::string name = "$" + std::to_string(i + 1);
      const int index = sqlite3_bind_parameter_index(statement, name.c_str());
      if (index == 0) continue;
      const Value& v = params[i];
      int rc = SQLITE_OK;
      if (const auto* n = std::get_if<std::int64_t>(&v))
        rc = sqlite3_bind_int64(statement, index, *n);
      else if (const auto* d = std::get_if<double>(&v))
        rc = sqlite3_bind_double(statement, index, *d);
      else if (const auto* s = std::get_if<std::string>(&v))
        rc = sqlite3_bind_text(statement, index, s->data(), static_cast<int>(s->size()),
                               SQLITE_TRANSIENT);
      else
        rc = sqlite3_bind_null(statement, index);
      if (rc != SQLITE_OK) Fail();
    }
  }

  static Value Column(sqlite3_stmt* statement, int i) {
    switch (sqlite3_column_type(statement, i)) {
      case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(statement, i));
      case SQLITE_FLOAT:
        return sqlite3_column_double(statement, i);
      case SQLITE_NULL:
        return {};
      default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        return std::string(text ? text : "",
                           static_cast<std::size_t>(sqlite3_column_bytes(statement, i)));
      }
    }
  }

  void Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows) {
    sqlite3_stmt* statement = Prepared(sql);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    Bind(statement, params);
    for (;;) {
      const int rc = sqlite3_step(statement);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        sqlite3_reset(statement);
        Fail();
      }
      if (!rows) continue;
      Row row;
      const int columns = sqlite3_column_count(statement);
      for (int i = 0; i < columns; ++i) row.push_back(Column(statement, i));
      rows->push_back(std::move(row));
    }
    sqlite3_reset(statement);
  }

  void Close() noexcept {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
  }

  std::string path_;
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path) {
  return std::make_unique<SqliteDatabase>(path);
}

}  // namespace history
