// Where a history is, as the user wrote it: a PostgreSQL connection string
// (a URI, "postgresql://user@host/db", or libpq's keyword form,
// "host=lab-db dbname=quillon user=op"), else an SQLite file. A connection
// string may hold a password: it is shown only through ShownLocation.
#pragma once

#include <string>

namespace history {

// A PostgreSQL connection string in either form.
bool IsPostgresLocation(const std::string& location);

// Plainly a connection string (a URI of any scheme, or keyword=value pairs),
// so never a file name: no SQLite file is made of it.
bool LooksLikeConnectionString(const std::string& location);

// The location for messages, with any password replaced by "***".
std::string ShownLocation(const std::string& location);

// `message` (a database library's) with every password that `location`
// holds, as written or decoded, replaced by "***".
std::string WithoutPassword(const std::string& message, const std::string& location);

}  // namespace history
