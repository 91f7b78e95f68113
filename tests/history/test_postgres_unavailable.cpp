// The test PostgreSQL server where the build has no PostgreSQL side (the
// Windows build): there is none, and the PostgreSQL cases are skipped.
#include "test_postgres.h"

namespace history::testing {

TestPostgres* TestPostgres::Get(std::string& why) {
  why = "PostgreSQL histories are not part of this Windows build";
  return nullptr;
}

std::string TestPostgres::NewDatabase() { return ""; }

TestPostgres::~TestPostgres() = default;

}  // namespace history::testing
