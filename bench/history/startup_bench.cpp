// Cost of a start with a full results folder: `quillon` run to the menu and
// out (the demo machine, menu choice 5) with 0 and 10,000 measurements in
// its results folder, plus a 16 MB deeply nested JSON file, on SQLite and on
// PostgreSQL, against a bare process start (`quillon --version`): run_ms is
// the start. Goal: the same figure for 0 and 10,000 measurements, within
// noise.
// The PostgreSQL cases need a server: QUILLON_BENCH_POSTGRES holds its
// connection string (they are skipped without it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "against_start.h"
#include "history/pending.h"
#include "results/evaluation.h"
#include "results/results_json.h"

namespace {

namespace fs = std::filesystem;

std::string Root() {
  std::error_code ec;
  const bool shm = fs::is_directory("/dev/shm", ec);
  return (shm ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
         "/quillon_bench_startup_" + std::to_string(getpid());
}

quillon::LinearityRecord Measurement(int n) {
  quillon::LinearityRecord m;
  m.measurement_id = "bench" + std::to_string(n);
  m.quillon_version = "6.50";
  m.machine_key = "demo";
  m.machine_model = "B-1206";
  m.date_time = "2020-01-01T10:00:00";
  m.axis = "X";
  m.axis_length_mm = 1000;
  m.bar_maker = "MOORE";
  m.data_file = "/data/moore.dat";
  m.run_count = 2;
  m.step_pitch_mm = 40;
  m.passes = {{0, 25}};
  for (int i = 0; i <= 25; ++i) {
    m.certified_positions_mm.push_back(40.0 * i);
    quillon::LinearityPoint p;
    p.number = i + 1;
    p.face = i;
    p.nominal_mm = 40.0 * i;
    p.deviations_um = {0.001 * n + p.nominal_mm / 1000, p.nominal_mm / 1000 + 0.05};
    p.mean_um = p.nominal_mm / 1000 + 0.025;
    m.points.push_back(p);
  }
  return m;
}

// A results folder of `count` measurements, all recorded, and one 16 MB
// file of nested lists. Made once per size.
std::string Folder(int count) {
  const std::string folder = Root() + "/results_" + std::to_string(count);
  if (fs::is_directory(folder)) return folder;
  fs::create_directories(folder);
  for (int n = 0; n < count; ++n) {
    const auto m = Measurement(n);
    std::ofstream(folder + "/m" + std::to_string(n) + ".json")
        << results::ResultsJson(m, results::Evaluate(m, std::nullopt));
  }
  if (count > 0) {
    const std::size_t half = 8u << 20;
    std::ofstream(folder + "/nested.json") << std::string(half, '[') << std::string(half, ']');
  }
  std::string error;
  history::StartPendingList(folder, error);
  return folder;
}

std::string Answers() {
  fs::create_directories(Root());
  const std::string path = Root() + "/menu.answers";
  std::ofstream(path) << "5\n";
  return path;
}

void Start(benchmark::State& state, const std::string& history) {
  if (history.empty()) {
    state.SkipWithError("set QUILLON_BENCH_POSTGRES to a PostgreSQL connection string");
    return;
  }
  const std::vector<std::string> command = {
      QUILLON_EXE,    "--answers", Answers(),
      "--transcript", "/dev/null", "--report",
      "/dev/null",    "--results", Folder(static_cast<int>(state.range(0))),
      "--history",    history,     "demo"};
  bench_support::RunAgainstStart(state, {QUILLON_EXE, "--version"}, command);
}

void BM_StartSqlite(benchmark::State& state) { Start(state, Root() + "/history.db"); }
BENCHMARK(BM_StartSqlite)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartPostgres(benchmark::State& state) {
  const char* url = std::getenv("QUILLON_BENCH_POSTGRES");
  Start(state, url ? url : "");
}
BENCHMARK(BM_StartPostgres)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Root(), ec);
  return 0;
}
