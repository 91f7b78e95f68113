// Writing a measurement's three results files (JSON, CSV, SVG) for 200
// points and 3 runs, evaluation included, through the real atomic file
// replacement. Goal: under 10 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/console/terminal_channel.h"
#include "platform/posix/posix_platform.h"
#include "results/evaluation.h"
#include "results/results_files.h"

namespace {

// 200 points cycle over faces 0 to 49 four times, with nominals up to 25.4 × 199 = 5054.6 mm. For
// i = 10, the nominal is 254 mm, the deviations are 1.116, 0.916 and 1.066 µm, and the mean is
// about 1.033 µm.
quillon::LinearityRecord LargeMeasurement() {
  quillon::LinearityRecord m;
  m.machine_key = "demo";
  m.machine_model = "B-1206";
  m.date_time = "2026-12-13T14:05:09";
  m.axis = "X";
  m.run_count = 3;
  m.step_pitch_mm = 25.4;
  m.certified_positions_mm.assign(51, 0);
  for (int i = 0; i < 200; ++i) {
    quillon::LinearityPoint p;
    p.number = i + 1;
    p.face = i % 50;
    p.nominal_mm = 25.4 * i;
    p.deviations_um = {0.004 * p.nominal_mm + 0.1, 0.004 * p.nominal_mm - 0.1,
                       0.004 * p.nominal_mm + 0.05 * (i % 3)};
    p.mean_um = (p.deviations_um[0] + p.deviations_um[1] + p.deviations_um[2]) / 3;
    m.points.push_back(p);
  }
  return m;
}

void BM_WriteResultsFiles(benchmark::State& state) {
  const quillon::LinearityRecord m = LargeMeasurement();
  std::string error;
  const auto mpe = results::ParseMpe("2.5+L/300", error);
  // The process id keeps concurrent runs from sharing a folder.
  const std::string folder = std::filesystem::temp_directory_path().string() + "/quillon_bench_" +
                             std::to_string(::getpid());
  // An empty input stream means nothing the platform reads from the channel can wait for a
  // keyboard.
  std::istringstream no_input;
  platform::TerminalChannel channel(no_input, std::cout);
  platform::PosixPlatform platform(channel, {});
  // All four files, the report page with stand-in texts.
  results::ResultsFileOptions options;
  options.report = results::ReportLanguage();
  // Every text id gets the same word, so the report page is built without any language file.
  options.report->text = [](std::int32_t) { return std::string("text"); };
  for (auto _ : state) {
    // The evaluation is inside the timed loop, so the goal covers it together with the writing.
    // Each pass replaces the same files in the same folder.
    const results::Evaluation e = results::Evaluate(m, mpe);
    results::WrittenFiles files;
    if (!results::WriteResultsFiles(platform, folder, m, e, options, files, error))
      state.SkipWithError(error.c_str());
  }
  // The folder is removed once, after all iterations.
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteResultsFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
