// The history's schema, the same in every backend, and its migrations: each
// step takes the database from one version to the next, and opening a
// store applies the steps it lacks in one transaction.
#pragma once

#include "history/database.h"

namespace history {

// The schema this Quillon writes. A database of a newer version is refused
// (an older Quillon must not write what it does not know).
inline constexpr int kSchemaVersion = 2;

// The version of the database's schema; 0 for an empty database.
int SchemaVersionOf(Database& db);

// Brings the database up to `target` (kSchemaVersion; an older one makes
// the database of an older Quillon); returns the version it had.
// Concurrent openers migrate one after the other.
int Migrate(Database& db, int target = kSchemaVersion);

}  // namespace history
