/*
 * Alternates a bare start and the full command in each iteration, so both sums of wall time cover
 * the same load, while the command's peak memory is the largest seen over all iterations.
 */
#include "against_start.h"

#include <algorithm>

#include "child_run.h"

namespace bench_support {

void RunAgainstStart(benchmark::State& state, const std::vector<std::string>& bare,
                     const std::vector<std::string>& command) {
  double start_s = 0, run_s = 0;
  long peak_kb = 0;
  for (auto _ : state) {
    start_s += RunChild(bare).seconds;
    const ChildRun run = RunChild(command);
    run_s += run.seconds;
    peak_kb = std::max(peak_kb, run.peak_kb);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["start_ms"] = start_s / n * 1000;
  state.counters["run_ms"] = run_s / n * 1000;
  // This is the per-iteration mean of the difference: for example, a 12 ms run and a 4 ms start
  // give 8.
  state.counters["added_ms"] = (run_s - start_s) / n * 1000;
  state.counters["ratio"] = run_s / start_s;
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024;
}

}  // namespace bench_support
