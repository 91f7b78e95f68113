// A whole run of the `quillon` program against a bare start of the same
// binary, alternately so that both see the same machine load.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench_support {

// Runs `bare` (such as `quillon --version`) and then `command` once in each
// of `state`'s iterations and sets the counters start_ms (the bare start),
// run_ms (the command), added_ms (what the command adds), ratio (command
// over bare start) and peak_MB (the command's peak memory).
void RunAgainstStart(benchmark::State& state, const std::vector<std::string>& bare,
                     const std::vector<std::string>& command);

}  // namespace bench_support
