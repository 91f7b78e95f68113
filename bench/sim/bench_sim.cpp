// Cost of a whole identification run on the embedded simulator
// (`quillon --answers examples/demo.answers demo`) against a bare process
// start of the same binary (`quillon --version`): wall time of each, the
// time the run adds and the ratio, and the peak memory of the run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ChildRun {
  double seconds = 0;
  long peak_kb = 0;
};

// Runs the program with its output discarded and waits for it.
ChildRun RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(args[0] + " did not end in order");
  return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

const std::vector<std::string> kVersion = {QUILLON_EXE, "--version"};
const std::vector<std::string> kDemo = {QUILLON_EXE,    "--answers", QUILLON_DEMO_ANSWERS,
                                        "--transcript", "/dev/null", "--report",
                                        "/dev/null",    "demo"};

void BM_ProcessStart(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RunChild(kVersion));
}
BENCHMARK(BM_ProcessStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdentificationRun(benchmark::State& state) {
  long peak_kb = 0;
  for (auto _ : state) peak_kb = std::max(peak_kb, RunChild(kDemo).peak_kb);
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024;
}
BENCHMARK(BM_IdentificationRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both, alternately, so that the comparison sees the same machine load.
// Goals: under 20 ms added to a process start, under 20 MB peak.
void BM_IdentificationAgainstStart(benchmark::State& state) {
  double start_s = 0, demo_s = 0;
  long peak_kb = 0;
  for (auto _ : state) {
    start_s += RunChild(kVersion).seconds;
    const ChildRun demo = RunChild(kDemo);
    demo_s += demo.seconds;
    peak_kb = std::max(peak_kb, demo.peak_kb);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["start_ms"] = start_s / n * 1000;
  state.counters["run_ms"] = demo_s / n * 1000;
  state.counters["added_ms"] = (demo_s - start_s) / n * 1000;
  state.counters["ratio"] = demo_s / start_s;
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024;
}
BENCHMARK(BM_IdentificationAgainstStart)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
