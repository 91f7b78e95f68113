// Cost of a whole identification run on the embedded simulator
// (`quillon --answers examples/demo.answers demo`) against a bare process
// start of the same binary (`quillon --version`): wall time of each, the
// time the run adds and the ratio, and the peak memory of the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "against_start.h"
#include "child_run.h"

namespace {

using bench_support::RunChild;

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
  bench_support::RunAgainstStart(state, kVersion, kDemo);
}
BENCHMARK(BM_IdentificationAgainstStart)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
