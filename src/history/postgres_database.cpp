// The history's PostgreSQL backend, for a lab whose machines share one
// history, on libpqxx. A client that dies in a transaction leaves nothing:
// the server rolls the transaction back when the connection drops.
#include <charconv>
#include <pqxx/pqxx>
#include <utility>

#include "history/connection_string.h"
#include "history/database.h"

namespace history {

namespace {

// Any number will do as long as nothing else in the database uses it.
constexpr long kSchemaLockKey = 0x5155494C;  // "QUIL"
constexpr char kConnectTimeout[] = "connect_timeout";

std::string FirstLine(const std::string& text) {
  const auto end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

// A connection that cannot be reached fails after a while instead of
// waiting for the operating system's long default.
std::string WithConnectTimeout(const std::string& url) {
  if (url.find(kConnectTimeout) != std::string::npos) return url;
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return url + (url.find('?') == std::string::npos ? "?" : "&") + kConnectTimeout + "=10";
  return url + " " + kConnectTimeout + "=10";
}

// How long a statement waits for a lock another connection holds, and how
// long any statement may run, unless the connection string sets them: a
// history held up elsewhere costs a start a few seconds and one line, never
// a hang.
constexpr char kLockTimeout[] = "lock_timeout";
constexpr char kStatementTimeout[] = "statement_timeout";
constexpr int kLockTimeoutMs = 5000;
constexpr int kStatementTimeoutMs = 30000;

// SQLSTATE classes and codes of failures that may pass: the connection
// (08), lack of resources (53), an operator's intervention (57, which holds
// the statement timeout), a lock not had (55P03), a deadlock or a
// serialisation failure (40).
bool MayPass(const std::string& state) {
  return state.rfind("08", 0) == 0 || state.rfind("53", 0) == 0 || state.rfind("57", 0) == 0 ||
         state.rfind("40", 0) == 0 || state == "55P03";
}

class PostgresDatabase : public Database {
 private:
  template <typename F>
  auto Guard(F&& f) {
    try {
      return f();
    } catch (const HistoryError&) {
      throw;
    } catch (const pqxx::broken_connection& e) {
      throw HistoryUnavailable(Message(e));
    } catch (const pqxx::sql_error& e) {
      if (MayPass(e.sqlstate())) throw HistoryUnavailable(Message(e));
      throw HistoryError(Message(e));
    } catch (const std::exception& e) {
      throw HistoryError(Message(e));
    }
  }
  std::string Message(const std::exception& e) const {
    return "history database " + shown_ + ": " + WithoutPassword(FirstLine(e.what()), url_);
  }

 public:
  explicit PostgresDatabase(const std::string& url) : url_(url), shown_(ShownLocation(url)) {
    try {
      connection_ = std::make_unique<pqxx::connection>(WithConnectTimeout(url));
    } catch (const std::exception& e) {
      throw HistoryUnavailable("cannot open the history database " + shown_ + ": " +
                               WithoutPassword(FirstLine(e.what()), url_));
    }
    Execute("SET client_min_messages TO warning");
    for (const auto& [name, ms] : {std::pair{kLockTimeout, kLockTimeoutMs},
                                   std::pair{kStatementTimeout, kStatementTimeoutMs}})
      if (url.find(name) == std::string::npos)
        Execute(std::string("SET ") + name + " = " + std::to_string(ms));
  }

  ~PostgresDatabase() override { Rollback(); }

  std::string Name() const override { return "PostgreSQL"; }
  std::string Where() const override { return shown_; }
  std::string IdColumn() const override {
    return "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
  }
  std::string RealType() const override { return "DOUBLE PRECISION"; }

  void Begin() override {
    Guard([&] { work_ = std::make_unique<pqxx::work>(*connection_); });
  }
  void LockSchema() override {
    Execute("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLockKey) + ")");
  }
  void Commit() override {
    Guard([&] {
      work_->commit();
      work_.reset();
    });
  }
  void Rollback() noexcept override {
    try {
      if (work_) work_->abort();
    } catch (...) {
    }
    work_.reset();
  }

  void Execute(const std::string& sql, const std::vector<Value>& params = {}) override {
    Run(sql, params);
  }
  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params = {}) override {
    const pqxx::result result = Run(sql, params);
    std::vector<Row> rows;
    rows.reserve(result.size());
    for (const auto& r : result) {
      Row row;
      for (const auto& field : r)
        row.push_back(field.is_null() ? Value() : Value(std::string(field.c_str(), field.size())));
      rows.push_back(std::move(row));
    }
    return rows;
  }
  bool HasTable(const std::string& name) override {
    return !Query(
                "SELECT 1 FROM information_schema.tables "
                "WHERE table_schema = current_schema() AND table_name = $1",
                {name})
                .empty();
  }

 private:
  pqxx::result Run(const std::string& sql, const std::vector<Value>& params) {
    return Guard([&] {
      std::vector<std::string> texts;
      texts.reserve(params.size());
      for (const Value& v : params) texts.push_back(AsText(v));
      std::vector<const char*> pointers;
      for (std::size_t i = 0; i < params.size(); ++i)
        pointers.push_back(IsNull(params[i]) ? nullptr : texts[i].c_str());
      auto dynamic = pqxx::prepare::make_dynamic_params(pointers);
      if (work_) return work_->exec_params(sql, dynamic);
      pqxx::nontransaction once(*connection_);
      return once.exec_params(sql, dynamic);
    });
  }

  std::string url_;
  std::string shown_;
  std::unique_ptr<pqxx::connection> connection_;
  std::unique_ptr<pqxx::work> work_;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url) {
  return std::make_unique<PostgresDatabase>(url);
}

}  // namespace history
