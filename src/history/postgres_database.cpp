// The history's PostgreSQL backend, for a lab whose machines share one
// history, on libpqxx. A client that dies in a transaction leaves nothing:
// the server rolls the transaction back when the connection drops.
#include <charconv>
#include <pqxx/pqxx>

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

// The URL without a password, for messages.
std::string Shown(const std::string& url) {
  const auto scheme = url.find("://");
  const auto at = url.find('@');
  if (scheme == std::string::npos || at == std::string::npos || at < scheme) return url;
  const auto colon = url.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon) + ":***" + url.substr(at);
}

class PostgresDatabase : public Database {
 private:
  template <typename F>
  auto Guard(F&& f) {
    try {
      return f();
    } catch (const HistoryError&) {
      throw;
    } catch (const std::exception& e) {
      throw HistoryError("history database " + shown_ + ": " + FirstLine(e.what()));
    }
  }

 public:
  explicit PostgresDatabase(const std::string& url) : shown_(Shown(url)) {
    try {
      connection_ = std::make_unique<pqxx::connection>(WithConnectTimeout(url));
    } catch (const std::exception& e) {
      throw HistoryError("cannot open the history database " + shown_ + ": " + FirstLine(e.what()));
    }
    Execute("SET client_min_messages TO warning");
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

  std::string shown_;
  std::unique_ptr<pqxx::connection> connection_;
  std::unique_ptr<pqxx::work> work_;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url) {
  return std::make_unique<PostgresDatabase>(url);
}

}  // namespace history
