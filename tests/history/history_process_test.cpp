// The calibration history with several processes, on both backends:
// concurrent recorders lose nothing, and a recorder killed mid-transaction
// leaves the database consistent. Also the default history file, which
// follows the POSIX environment. These tests fork and signal processes, so
// they run on POSIX systems only.
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "history_fixture.h"

namespace history::testing {
namespace {

class HistoryProcessTest : public HistoryTest {};

TEST_P(HistoryProcessTest, ConcurrentRecordersLoseNothing) {
  // Children open the fresh history together (so they also migrate it
  // together) and record at the same time.
  constexpr int kChildren = 3, kEach = 15;
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(start[1]);
      char go;
      if (read(start[0], &go, 1) < 0) _exit(3);
      const std::string why = RecordMany(location_, c, kEach, "X");
      if (why.empty()) _exit(0);
      std::fprintf(stderr, "recorder %d: %s\n", c, why.c_str());
      _exit(1);
    }
    children.push_back(pid);
  }
  close(start[0]);
  close(start[1]);  // all start at once
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  auto store = Open();
  EXPECT_EQ(store->List({}).size(), static_cast<std::size_t>(kChildren * kEach));
  auto raw = Raw();
  EXPECT_EQ(Count(*raw, "points"), kChildren * kEach * 11);
}

// A database that stops the recording process in the middle of its
// transaction, after some of the measurement's rows are written: it tells
// the test through a pipe, then waits to be killed.
class StopMidTransaction : public Database {
 public:
  StopMidTransaction(std::unique_ptr<Database> db, int signal_fd)
      : db_(std::move(db)), signal_fd_(signal_fd) {}
  std::string Name() const override { return db_->Name(); }
  std::string Where() const override { return db_->Where(); }
  std::string IdColumn() const override { return db_->IdColumn(); }
  std::string RealType() const override { return db_->RealType(); }
  void Begin() override { db_->Begin(); }
  void LockSchema() override { db_->LockSchema(); }
  void Commit() override { db_->Commit(); }
  void Rollback() noexcept override { db_->Rollback(); }
  void Execute(const std::string& sql, const std::vector<Value>& params) override {
    db_->Execute(sql, params);
    if (sql.find("INSERT INTO deviations") != std::string::npos && ++deviations_ == 7) {
      if (write(signal_fd_, "k", 1) != 1) _exit(4);
      for (;;) pause();
    }
  }
  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params) override {
    return db_->Query(sql, params);
  }
  bool HasTable(const std::string& name) override { return db_->HasTable(name); }

 private:
  std::unique_ptr<Database> db_;
  int signal_fd_;
  int deviations_ = 0;
};

TEST_P(HistoryProcessTest, ARecorderKilledMidTransactionLeavesTheDatabaseConsistent) {
  const auto kept = MakeMeasurement("cmm-7", "X", "2026-06-01T08:00:00");
  Open()->Record(kept, EvaluateWithMpe(kept, ""), "{}");
  const auto lost = MakeMeasurement("cmm-7", "X", "2026-06-02T08:00:00");

  int signal[2];
  ASSERT_EQ(pipe(signal), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(signal[0]);
    try {
      Store store(std::make_unique<StopMidTransaction>(Raw(), signal[1]));
      store.Record(lost, EvaluateWithMpe(lost, ""), "{}");
    } catch (...) {
    }
    _exit(5);  // the pause above never returns
  }
  close(signal[1]);
  char got = 0;
  ASSERT_EQ(read(signal[0], &got, 1), 1) << "the recorder never reached its transaction";
  close(signal[0]);
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));

  auto raw = Raw();
  if (GetParam() == Backend::kSqlite) {
    EXPECT_EQ(AsText(raw->Query("PRAGMA integrity_check")[0][0]), "ok");
    EXPECT_TRUE(raw->Query("PRAGMA foreign_key_check").empty());
  }
  EXPECT_EQ(Count(*raw, "measurements"), 1);
  EXPECT_EQ(Count(*raw, "points"), 11);
  EXPECT_EQ(Count(*raw, "deviations"), 22);
  // The interrupted measurement records whole afterwards.
  auto store = Open();
  EXPECT_TRUE(store->Record(lost, EvaluateWithMpe(lost, ""), "{}").added);
  EXPECT_EQ(store->Trend("cmm-7", "X").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, HistoryProcessTest, ::testing::Values(Backend::kSqlite),
                         BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, HistoryProcessTest, ::testing::Values(Backend::kPostgres),
                         BackendName);

TEST(HistoryLocationTest, TheDefaultFileFollowsXdgDataHomeThenHome) {
  const char* saved_data = std::getenv("XDG_DATA_HOME");
  const char* saved_home = std::getenv("HOME");
  const std::string data = saved_data ? saved_data : "", home = saved_home ? saved_home : "";
  const struct {
    const char *data, *home, *expected;
  } cases[] = {
      {"/srv/data", "/home/op", "/srv/data/quillon/history.db"},
      {"", "/home/op", "/home/op/.local/share/quillon/history.db"},
      {nullptr, "/home/op", "/home/op/.local/share/quillon/history.db"},
      {nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    if (c.expected)
      EXPECT_EQ(DefaultHistoryLocation(), c.expected);
    else
      EXPECT_THROW(DefaultHistoryLocation(), HistoryError);
  }
  saved_data ? setenv("XDG_DATA_HOME", data.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  saved_home ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
  EXPECT_TRUE(IsPostgresLocation("postgresql://lab-db/quillon"));
  EXPECT_TRUE(IsPostgresLocation("postgres://lab-db/quillon"));
  EXPECT_FALSE(IsPostgresLocation("/var/lib/quillon/postgresql://x"));
}

}  // namespace
}  // namespace history::testing
