// The CPU time this process has spent, for tests that check a wait does not
// spin. std::clock() gives it on POSIX, but the wall time on Windows.
#pragma once

namespace test_support {

// User and kernel time of the whole process so far, in milliseconds.
double ProcessCpuMs();

}  // namespace test_support
