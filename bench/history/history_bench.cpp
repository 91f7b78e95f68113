// Speed of the calibration history on SQLite: recording a measurement (one
// transaction, flushed to disk), and the trend of one axis, query and
// control bands, over a history of 10,000 measurements. Goal for the trend:
// under 50 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "history/date_time.h"
#include "history/store.h"
#include "history/trend.h"
#include "results/results_json.h"

namespace {

constexpr int kMeasurements = 10000;
constexpr const char* kMachines[] = {"cmm-1", "cmm-2", "cmm-3", "cmm-4", "cmm-5"};

quillon::LinearityRecord Measurement(const std::string& machine, const std::string& axis, int n) {
  quillon::LinearityRecord m;
  m.quillon_version = "6.50";
  m.machine_key = machine;
  m.machine_model = "B-1206";
  m.date_time = history::DateOfDay(15000 + n) + "T10:00:00";  // one a day
  m.axis = axis;
  m.axis_length_mm = 1000;
  m.bar_maker = "KOBA";
  m.data_file = "/data/koba.dat";
  m.run_count = 2;
  m.passes = {{0, 25}};
  for (int i = 0; i <= 25; ++i) {
    m.certified_positions_mm.push_back(40.0 * i);
    quillon::LinearityPoint p;
    p.number = i + 1;
    p.face = i;
    p.nominal_mm = 40.0 * i;
    const double d = (1 + n % 7 * 0.1) * p.nominal_mm / 1000;
    p.deviations_um = {d, d + 0.05};
    p.mean_um = d + 0.025;
    m.points.push_back(p);
  }
  return m;
}

std::string Folder(bool in_memory = false) {
  // The large histories are built in memory where there is a tmpfs: the
  // trend reads from the page cache either way, and 10,000 flushed
  // transactions would take minutes on a disk.
  std::error_code ec;
  const bool shm = in_memory && std::filesystem::is_directory("/dev/shm", ec);
  return (shm ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string()) +
         "/quillon_bench_history_" + std::to_string(getpid());
}

// A history of 10,000 measurements: the first axis holds `on_one_axis` of
// them, the rest spread over five machines' three axes. Built once.
history::Store& History(int on_one_axis) {
  static std::map<int, std::unique_ptr<history::Store>> stores;
  auto& store = stores[on_one_axis];
  if (store) return *store;
  const std::string path = Folder(true) + "/history_" + std::to_string(on_one_axis) + ".db";
  std::filesystem::remove(path);
  store = history::OpenStore(path);
  for (int n = 0; n < kMeasurements; ++n) {
    const bool first = n < on_one_axis;
    const auto m = Measurement(first ? "cmm-0" : kMachines[n % 5],
                               first ? "X" : std::string(1, "XYZ"[n % 3]), n);
    const auto e = results::Evaluate(m, std::nullopt);
    store->Record(m, e, results::ResultsJson(m, e));
  }
  return *store;
}

void BM_TrendOfOneAxis(benchmark::State& state) {
  const int on_one_axis = static_cast<int>(state.range(0));
  history::Store& store = History(on_one_axis);
  for (auto _ : state) {
    const auto trend = history::ComputeTrend(store.Trend("cmm-0", "X"));
    if (static_cast<int>(trend.size()) != on_one_axis) state.SkipWithError("wrong trend");
    benchmark::DoNotOptimize(trend.data());
  }
  state.counters["measurements"] = on_one_axis;
}
BENCHMARK(BM_TrendOfOneAxis)
    ->Arg(kMeasurements)
    ->Arg(kMeasurements / 15)
    ->Unit(benchmark::kMillisecond);

void BM_RecordOneMeasurement(benchmark::State& state) {
  const std::string path = Folder() + "/record.db";
  std::filesystem::remove(path);
  auto store = history::OpenStore(path);
  int n = 0;
  for (auto _ : state) {
    const auto m = Measurement("cmm-9", "Z", n++ % 50000);
    const auto e = results::Evaluate(m, std::nullopt);
    benchmark::DoNotOptimize(store->Record(m, e, results::ResultsJson(m, e)));
  }
}
BENCHMARK(BM_RecordOneMeasurement)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
  std::filesystem::remove_all(Folder(true), ec);
  return 0;
}
