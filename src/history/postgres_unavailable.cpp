// PostgreSQL histories in a build without libpqxx (the Windows build: there
// is no libpq for its compiler here). A postgresql:// location fails with one
// line that says so; SQLite files work as everywhere, and the results files
// stay the record.
#include "history/database.h"

namespace history {

std::unique_ptr<Database> OpenPostgres(const std::string&) {
  throw HistoryError("PostgreSQL histories are not part of this Windows build");
}

}  // namespace history
