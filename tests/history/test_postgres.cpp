#include "test_postgres.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "history/database.h"

namespace history::testing {

namespace {

namespace fs = std::filesystem;

// The newest server programs Debian installed.
std::string ServerBinFolder() {
  std::string best;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const fs::path bin = entry.path() / "bin";
    if (fs::exists(bin / "initdb", ec) && fs::exists(bin / "pg_ctl", ec) &&
        (best.empty() || std::stoi(entry.path().filename().string()) >
                             std::stoi(fs::path(best).parent_path().filename().string())))
      best = bin.string();
  }
  return best;
}

// Runs `argv` (as `user` when given), its output appended to `log`; true
// when it exits with 0.
bool Run(std::vector<std::string> argv, const std::string& user, const std::string& log) {
  if (!user.empty()) {
    // runuser lives in sbin, which a PATH does not always hold.
    std::error_code ec;
    const std::string runuser =
        fs::exists("/usr/sbin/runuser", ec) ? "/usr/sbin/runuser" : "runuser";
    argv.insert(argv.begin(), {runuser, "-u", user, "--"});
  }
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Stops the server when the test program ends.
class StopAtEnd : public ::testing::Environment {
 public:
  void TearDown() override { delete server; }
  TestPostgres* server = nullptr;
};

StopAtEnd* environment = nullptr;

}  // namespace

TestPostgres* TestPostgres::Get(std::string& why) {
  static bool tried = false;
  static std::string failure;
  if (!environment) {
    environment = new StopAtEnd;
    ::testing::AddGlobalTestEnvironment(environment);
  }
  if (!tried) {
    tried = true;
    auto server = std::unique_ptr<TestPostgres>(new TestPostgres);
    if (server->Start(failure)) environment->server = server.release();
  }
  why = failure;
  return environment->server;
}

bool TestPostgres::Start(std::string& why) {
  bin_ = ServerBinFolder();
  if (bin_.empty()) {
    why =
        "PostgreSQL's server programs (initdb, pg_ctl) are not installed: "
        "scripts/bootstrap.sh installs Debian's postgresql package";
    return false;
  }
  char folder[] = "/tmp/quillon-pg-XXXXXX";
  if (!mkdtemp(folder)) {
    ADD_FAILURE() << "cannot make a folder for the test server";
    return false;
  }
  folder_ = folder;
  if (geteuid() == 0) {
    // The server refuses to run as root: it runs as an unprivileged user
    // that owns the folder.
    const passwd* user = getpwnam("postgres");
    if (!user) user = getpwnam("nobody");
    if (!user || chown(folder, user->pw_uid, user->pw_gid) != 0) {
      ADD_FAILURE() << "running as root, and no unprivileged user to run the test server";
      return false;
    }
    run_as_ = user->pw_name;
  }
  const std::string data = folder_ + "/data", log = folder_ + "/setup.log";
  if (!Run({bin_ + "/initdb", "-D", data, "-A", "trust", "-U", "quillon", "--no-sync", "-E", "UTF8",
            "--locale=C"},
           run_as_, log)) {
    ADD_FAILURE() << "initdb failed:\n" << ReadAll(log);
    return false;
  }
  if (!Run({bin_ + "/pg_ctl", "-D", data, "-l", folder_ + "/server.log", "-w", "-t", "60", "-o",
            "-k " + folder_ + " -c listen_addresses='' -F", "start"},
           run_as_, log)) {
    ADD_FAILURE() << "pg_ctl start failed:\n" << ReadAll(log) << ReadAll(folder_ + "/server.log");
    return false;
  }
  running_ = true;
  WatchForCrash();
  return true;
}

// A test program that crashes never reaches its tear-down: a small process
// waits for the end of a pipe that only the test program holds, and then
// stops the server and removes its folder. After a clean stop it finds
// nothing left to do.
void TestPostgres::WatchForCrash() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[1]);
    // Let go of the test program's output, which a test runner reads to its end.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    char byte;
    while (read(ends[0], &byte, 1) > 0) {
    }
    if (fs::exists(folder_ + "/data/postmaster.pid"))
      Run({bin_ + "/pg_ctl", "-D", folder_ + "/data", "-m", "immediate", "-w", "stop"}, run_as_,
          "/dev/null");
    std::error_code ec;
    fs::remove_all(folder_, ec);
    _exit(0);
  }
  close(ends[0]);  // the write end stays open until this program ends
}

void TestPostgres::Stop() {
  if (running_)
    Run({bin_ + "/pg_ctl", "-D", folder_ + "/data", "-m", "fast", "-w", "stop"}, run_as_,
        folder_ + "/setup.log");
  running_ = false;
  std::error_code ec;
  if (!folder_.empty()) fs::remove_all(folder_, ec);
}

TestPostgres::~TestPostgres() { Stop(); }

std::string TestPostgres::NewDatabase() {
  const std::string name =
      "history_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
  const std::string base = "postgresql://quillon@/";
  const std::string query = "?host=" + folder_;
  OpenPostgres(base + "postgres" + query)->Execute("CREATE DATABASE " + name);
  return base + name + query;
}

}  // namespace history::testing
