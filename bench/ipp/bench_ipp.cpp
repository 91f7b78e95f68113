// Quillon measuring through its I++ DME link against quillon-ippd on the
// loopback, against the same measurement on the in-process machine
// (`examples/measure.answers` on the demo machine: 26 touched faces): the
// time the link adds per touched face, and Quillon's CPU share while the
// server takes 100 ms per move (goal under 1 %, as in-process).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_run.h"
#include "sim/builtin_profiles.h"

namespace {

using bench_support::ChildRun;
using bench_support::RunChild;

constexpr int kTouchedFaces = 26;  // 13 points in each of two runs

std::string Temp(const std::string& name) {
  return "/tmp/quillon_bench_ipp_" + std::to_string(::getpid()) + "_" + name;
}

std::string BuiltIn(const std::string& name) {
  for (const auto& [n, text] : sim::BuiltInProfiles())
    if (n == name) return text;
  throw std::runtime_error("no built-in profile " + name);
}

// The demo script split: the operator at the machine (touches, the bar
// moved) and the answers to Quillon's questions.
struct Scripts {
  std::string quillon, machine;
};

Scripts SplitMeasureScript() {
  std::ifstream in(QUILLON_MEASURE_ANSWERS);
  std::string quillon, machine;
  for (std::string line; std::getline(in, line);) {
    const bool at_machine = line.rfind("touch", 0) == 0 || line.rfind("move bar", 0) == 0;
    (at_machine ? machine : quillon) += line + "\n";
  }
  Scripts s{Temp("quillon.answers"), Temp("machine.answers")};
  std::ofstream(s.quillon) << quillon;
  std::ofstream(s.machine) << machine;
  return s;
}

// quillon-ippd as a child on a free port, ended when this goes.
class Server {
 public:
  Server(const std::string& profile, const std::string& script) {
    // The server's screen goes to a file: the port is on its first line.
    const std::string screen = Temp("ippd.screen");
    std::remove(screen.c_str());
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      if (!std::freopen(screen.c_str(), "w", stdout)) ::_exit(126);
      ::execl(QUILLON_IPPD_EXE, QUILLON_IPPD_EXE, "--port", "0", "--answers", script.c_str(),
              profile.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // "quillon-ippd: serving KEY over I++ DME on 127.0.0.1:PORT", within 10 s.
    std::string line;
    for (int i = 0; i < 1000 && line.find('\n') == std::string::npos; ++i) {
      ::usleep(10000);
      std::ifstream in(screen);
      std::getline(in, line);
      if (!in.eof()) line += '\n';
    }
    const auto colon = line.rfind(':');
    if (colon == std::string::npos) throw std::runtime_error("quillon-ippd did not start");
    port_ = std::stoi(line.substr(colon + 1));
  }
  ~Server() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

std::string LinkProfile(int port) {
  const std::string path = Temp("link.profile");
  std::ofstream(path) << BuiltIn("demo") << "\n[link]\nport = " << port
                      << "\npart_temperature = 20.5\n";
  return path;
}

ChildRun Quillon(const std::string& answers, const std::string& key) {
  return RunChild({QUILLON_EXE, "--answers", answers, "--report", "/dev/null", "--results",
                   Temp("results"), "--history", Temp("history.db"), key});
}

void BM_AddedTimePerTouchedFace(benchmark::State& state) {
  const Scripts scripts = SplitMeasureScript();
  double local_s = 0, link_s = 0;
  for (auto _ : state) {
    local_s += Quillon(QUILLON_MEASURE_ANSWERS, "demo").seconds;
    Server server("demo", scripts.machine);
    link_s += Quillon(scripts.quillon, LinkProfile(server.port())).seconds;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["local_ms"] = local_s / n * 1000;
  state.counters["link_ms"] = link_s / n * 1000;
  state.counters["added_ms_per_face"] = (link_s - local_s) / n * 1000 / kTouchedFaces;
}
BENCHMARK(BM_AddedTimePerTouchedFace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The server takes 100 ms per move; Quillon's process should sleep through
// it. The in-process machine with the same time per move for comparison.
void BM_CpuShareWithSlowMoves(benchmark::State& state) {
  const Scripts scripts = SplitMeasureScript();
  const std::string slow = Temp("slow.profile");
  std::ofstream(slow) << BuiltIn("demo") << "\n[machine]\nmove_time_ms = 100\n";
  double local_share = 0, link_share = 0;
  for (auto _ : state) {
    const ChildRun local = Quillon(QUILLON_MEASURE_ANSWERS, slow);
    local_share += local.cpu_seconds / local.seconds;
    Server server(slow, scripts.machine);
    const ChildRun link = Quillon(scripts.quillon, LinkProfile(server.port()));
    link_share += link.cpu_seconds / link.seconds;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["in_process_cpu_pct"] = local_share / n * 100;
  state.counters["link_cpu_pct"] = link_share / n * 100;
}
BENCHMARK(BM_CpuShareWithSlowMoves)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
