// Opening the history where Quillon has its databases: a PostgreSQL URL, else
// an SQLite file.
#include <filesystem>

#include "history/database.h"
#include "history/store.h"

namespace history {

std::unique_ptr<Store> OpenStore(const std::string& location) {
  // An empty location falls back to DefaultHistoryLocation.
  const std::string where = location.empty() ? DefaultHistoryLocation() : location;
  if (IsPostgresLocation(where)) return std::make_unique<Store>(OpenPostgres(where));
  if (LooksLikeConnectionString(where))
    throw HistoryError("the history location " + ShownLocation(where) +
                       " is a connection string, but not PostgreSQL's (postgresql://... or "
                       "host=... dbname=...); no SQLite file was made of it");
  const std::filesystem::path folder = std::filesystem::path(where).parent_path();
  std::error_code ec;
  // A bare file name has no parent, so nothing is created. Folders that already exist are not an
  // error.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec)
    throw HistoryError("cannot create the history's folder " + folder.string() + ": " +
                       ec.message());
  return std::make_unique<Store>(OpenSqlite(where));
}

}  // namespace history
