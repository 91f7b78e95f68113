/*
 * Reads the process's kernel and user times from GetProcessTimes and adds them in milliseconds; a
 * failed call gives 0.
 */
#include <windows.h>

#include "support/cpu_time.h"

namespace test_support {

namespace {

double Ms(const FILETIME& t) {  // FILETIME counts 100 ns
  ULARGE_INTEGER v;
  v.LowPart = t.dwLowDateTime;
  v.HighPart = t.dwHighDateTime;
  // 10,000 units of 100 ns make one millisecond.
  return static_cast<double>(v.QuadPart) / 10000.0;
}

}  // namespace

double ProcessCpuMs() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  return Ms(kernel) + Ms(user);
}

}  // namespace test_support
