// Runs the `quillon` program as a child process for the benchmarks that
// measure whole runs: wall time, CPU time and peak memory of the child.
#pragma once

#include <string>
#include <vector>

namespace bench_support {

struct ChildRun {
  double seconds = 0;      // wall time
  double cpu_seconds = 0;  // user and system time of the child
  long peak_kb = 0;        // peak resident memory of the child
};

// Runs `args` (the program first) with its output discarded and waits for
// it; throws std::runtime_error when it cannot start or ends in failure.
ChildRun RunChild(const std::vector<std::string>& args);

}  // namespace bench_support
