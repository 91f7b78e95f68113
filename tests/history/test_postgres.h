// A throw-away PostgreSQL server for the history's tests: a cluster made
// with initdb in a temporary folder, started with pg_ctl on a Unix socket
// in that folder (no TCP), stopped and removed when the test program ends.
// As root, the server runs as the unprivileged "postgres" user (or
// "nobody"), since the server refuses to run as root.
#pragma once

#include <string>

namespace history::testing {

class TestPostgres {
 public:
  // The one server of this test program, started on first use. Returns
  // nullptr with `why` when the server programs are not installed; a server
  // that is installed but does not start is a test failure (ADD_FAILURE).
  static TestPostgres* Get(std::string& why);

  // A new, empty database on the server and its connection string.
  std::string NewDatabase();
  std::string SocketFolder() const { return folder_; }

  ~TestPostgres();

 private:
  TestPostgres() = default;
  bool Start(std::string& why);
  void Stop();
  void WatchForCrash();

  std::string bin_;
  std::string folder_;
  std::string run_as_;  // "" when not root
  int databases_ = 0;
  bool running_ = false;
};

}  // namespace history::testing
