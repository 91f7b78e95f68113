// The history of a build without its databases (the Windows build: there are
// no SQLite and libpqxx libraries for its compiler here). Every opening fails
// with one line that says so; the results files stay the record.
#include "history/database.h"
#include "history/store.h"

namespace history {

namespace {

[[noreturn]] void Unavailable() {
  throw HistoryError("the calibration history is not part of this Windows build");
}

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string&) { Unavailable(); }

std::unique_ptr<Database> OpenPostgres(const std::string&) { Unavailable(); }

std::unique_ptr<Store> OpenStore(const std::string&) { Unavailable(); }

}  // namespace history
