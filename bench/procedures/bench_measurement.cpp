// Cost of the step bar axis measurement on the embedded simulator, run as
// the `quillon` program: a 3-run measurement of a 50-face bar with no
// machine time against a bare process start (`quillon --version`), its
// added wall time (goal under 30 ms) and peak memory (goal under 20 MB);
// and the CPU time Quillon spends while the machine takes 100 ms for every
// move and touch, over the wall time (goal under 1 %): waits must not spin.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "against_start.h"
#include "child_run.h"

namespace {

using bench_support::ChildRun;
using bench_support::RunChild;

std::string Temp(const std::string& name) {
  return "/tmp/quillon_bench_" + std::to_string(::getpid()) + "_" + name;
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A vertical motor-driven machine with a MOORE bar of `faces` faces along
// +X and the given machine time per move and touch.
std::string Profile(int faces, int machine_ms) {
  std::ostringstream p;
  p << "[machine]\ndrive = dcc\nstart = 700, 400, 400\npark = 700, 400, 550\n"
    << "move_time_ms = " << machine_ms << "\ntouch_time_ms = " << machine_ms << "\n"
    << "[controller]\n%B6 = %1\n%B68,2 = %0\n>RB7 = >B7 QVX 4.20\n%B88 = %1\n>RE12 = > B-1612\n"
    << "[axis x]\nmin = 0\nmax = 1600\nscale_um_per_m = 5\n[axis y]\nmin = 0\nmax = 800\n"
    << "[axis z]\nmin = 0\nmax = 600\n"
    << "[bar]\nmaker = MOORE\nfaces = " << faces << " x 25.4\norigin = 100, 400, 300\n"
    << "axis = +X\nacross = +Y\nup = +Z\n[sphere]\ncentre = 1500, 100, 60\n";
  return p.str();
}

std::string BarFile(int faces) {
  std::ostringstream f;
  auto number = [&](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%11.5f\r\n", v);
    f << text;
  };
  f << "MOORE\r\n " << faces << " \r\n";
  for (int i = 1; i <= faces; ++i) number(i * 25.4);
  // Plane points on the top face and line points on the side face, spread
  // over the bar's length.
  const double length = faces * 25.4;
  f << " 3 \r\n";
  for (double v : {12.7, 6.35, length / 2, -6.35, length - 12.7, 6.35}) number(v);
  f << " 2 \r\n";
  for (double v : {25.4, 12.7, length - 25.4, 12.7}) number(v);
  return f.str();
}

// Menu choice 1 for `runs` runs over faces 0 to `end_face`, then the end.
// `few` when the run has fewer than 11 points: the warning asks once more.
std::string Answers(const std::string& bar, int length, int runs, int end_face, bool few) {
  std::ostringstream a;
  a << "1\n"
    << bar << "\nBench\nBench\nN\nX\n"
    << length << "\n"
    << runs << "\nY\n0\n"
    << end_face << "\n";
  for (int run = 1; run <= runs; ++run)
    a << "touch face 0\n" << (run > 1 ? "" : few ? "N\nN\n" : "N\n");
  a << "5\n";
  return a.str();
}

struct Files {
  std::string profile, bar, answers;
};

Files Prepare(const std::string& tag, int faces, int machine_ms, int length, int runs,
              int end_face) {
  Files f{Temp(tag + ".profile"), Temp(tag + ".dat"), Temp(tag + ".answers")};
  Write(f.profile, Profile(faces, machine_ms));
  Write(f.bar, BarFile(faces));
  Write(f.answers, Answers(f.bar, length, runs, end_face, end_face < 10));
  return f;
}

std::vector<std::string> Command(const Files& f) {
  return {QUILLON_EXE, "--answers", f.answers,   "--transcript",
          "/dev/null", "--report",  "/dev/null", f.profile};
}

const std::vector<std::string> kVersion = {QUILLON_EXE, "--version"};

// 1300 mm of travel: every fourth face of all 50, three runs, each aligned.
void BM_MeasurementAgainstStart(benchmark::State& state) {
  const Files files = Prepare("fast", 50, 0, 1300, 3, 50);
  const auto command = Command(files);
  bench_support::RunAgainstStart(state, kVersion, command);
  for (const auto& path : {files.profile, files.bar, files.answers}) std::remove(path.c_str());
}
BENCHMARK(BM_MeasurementAgainstStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// A short measurement (faces 0 to 3 of a 10-face bar, one run) on a machine
// that takes 100 ms for every move and touch.
void BM_CpuWhileTheMachineWorks(benchmark::State& state) {
  const Files files = Prepare("slow", 10, 100, 200, 1, 3);
  const auto command = Command(files);
  double wall = 0, cpu = 0;
  for (auto _ : state) {
    const ChildRun run = RunChild(command);
    wall += run.seconds;
    cpu += run.cpu_seconds;
  }
  state.counters["wall_s"] = wall / static_cast<double>(state.iterations());
  state.counters["cpu_percent"] = cpu / wall * 100;
  for (const auto& path : {files.profile, files.bar, files.answers}) std::remove(path.c_str());
}
BENCHMARK(BM_CpuWhileTheMachineWorks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
