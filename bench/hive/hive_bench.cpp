// Reading large registry hives: parsing alone and opening a hive file. The
// goal is a 100,000-value hive read in well under 200 ms, whether its values
// lie in one key or in many.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/hive/hive_format.h"
#include "platform/hive/hive_registry.h"

namespace {

// A hive of `values` values spread over keys of `per_key` values each.
std::string LargeHive(int values, int per_key) {
  std::string text = "Windows Registry Editor Version 5.00\n";
  for (int i = 0; i < values; ++i) {
    if (i % per_key == 0) {
      text += "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Key" + std::to_string(i / per_key) + "]\n";
    }
    text += "\"Value" + std::to_string(i) + "\"=\"text " + std::to_string(i) + "\"\n";
  }
  return text;
}

void BM_ParseHive(benchmark::State& state) {
  const std::string text =
      LargeHive(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    platform::hive::Tree tree;
    platform::hive::ParseError error;
    if (!platform::hive::ParseHive(text, tree, error)) state.SkipWithError(error.reason.c_str());
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
// 100,000 values in one key, one value in each of 100,000 keys, and between.
BENCHMARK(BM_ParseHive)
    ->Args({100000, 100000})
    ->Args({100000, 1})
    ->Args({100000, 100})
    ->Unit(benchmark::kMillisecond);

void BM_OpenHiveFile(benchmark::State& state) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("quillon-bench-" + std::to_string(::getpid()) + ".reg");
  std::ofstream(path, std::ios::binary) << LargeHive(static_cast<int>(state.range(0)), 100000);
  for (auto _ : state) {
    platform::HiveRegistry registry(path.string());
    if (!registry.load_error().empty()) state.SkipWithError(registry.load_error().c_str());
    benchmark::DoNotOptimize(registry);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_OpenHiveFile)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
