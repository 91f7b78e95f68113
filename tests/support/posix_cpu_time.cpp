/*
 * Gives the process's CPU time from std::clock, which counts CPU time on POSIX.
 */
#include <ctime>

#include "support/cpu_time.h"

namespace test_support {

double ProcessCpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace test_support
