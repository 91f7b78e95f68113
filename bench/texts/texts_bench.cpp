// Speed of the operator-text path: GetText of a text whose library is
// already loaded, and FormatField against snprintf with as many decimals.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "texts/number_format.h"
#include "texts/string_table.h"

namespace {

void BM_GetTextCached(benchmark::State& state) {
  platform::FakePlatform fake;
  fake.AddLibrary(fake.app_folder + "/ENU164000.DLL", {{164056, "~Touch start face ?1?"}});
  texts::StringTable table(fake);
  table.InitStrings();
  std::int32_t locale = 1033;
  table.SetLanguage(locale);
  table.GetText(164056);  // loads the library
  for (auto _ : state) benchmark::DoNotOptimize(table.GetText(164056));
}
BENCHMARK(BM_GetTextCached);

std::vector<double> Values() {
  std::vector<double> values;
  for (int i = 0; i < 256; ++i) values.push_back((i - 128) * 37.123456789 + i * 0.0005);
  return values;
}

void BM_FormatField(benchmark::State& state) {
  const auto values = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(texts::FormatField(values[i++ & 255], "####0.000", '.'));
  }
}
BENCHMARK(BM_FormatField);

void BM_Snprintf(benchmark::State& state) {
  const auto values = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%9.3f", values[i++ & 255]);
    benchmark::DoNotOptimize(std::string(buffer));
  }
}
BENCHMARK(BM_Snprintf);

// Both in one run, so the ratio does not depend on the machine's load
// between two benchmarks: counter "ratio" = FormatField time / snprintf time.
void BM_FormatFieldVersusSnprintf(benchmark::State& state) {
  const auto values = Values();
  double field_ns = 0, snprintf_ns = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (double v : values) benchmark::DoNotOptimize(texts::FormatField(v, "####0.000", '.'));
    const auto t1 = std::chrono::steady_clock::now();
    for (double v : values) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%9.3f", v);
      benchmark::DoNotOptimize(std::string(buffer));
    }
    const auto t2 = std::chrono::steady_clock::now();
    field_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    snprintf_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["ratio"] = snprintf_ns > 0 ? field_ns / snprintf_ns : 0;
}
BENCHMARK(BM_FormatFieldVersusSnprintf);

}  // namespace

BENCHMARK_MAIN();
