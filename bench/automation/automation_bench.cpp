// Quillon's calls to a measuring host through automation (Windows): a
// one-line batch round trip (Add and Send: the host's CommandPost until its
// CommandComplete reaches the agent) and one read of the data object's
// coordinate table (s(row, 0)), each against the test host in another
// process and against the embedded simulator in this one, alternately in
// the same run. Counters: the median of each in microseconds and the ratio
// across processes over in-process. Goal: no more than what the system's
// own marshalling of the calls costs.
//
// Needs quillon.exe and quillon_test_host.exe registered; run it with
// `scripts/windows.sh bench`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/automation_host.h"
#include "host/host_link.h"
#include "host/language_selector.h"
#include "platform/automation.h"
#include "platform/system_platform.h"
#include "sim/operator_console.h"
#include "sim/sim_host.h"

namespace {

// A silent line the simulated controller accepts: the overtravel distance.
constexpr char kLine[] = "OD 5";

class NoLanguage final : public host::LanguageSelector {
 public:
  void InitStrings() override {}
  bool SetLanguage(std::int32_t&) override { return true; }
};

// One attachment of Quillon's agent to a host, as the program makes it.
struct Attachment {
  host::ObjectRegistry objects;
  host::HostLink link;
  Attachment(platform::Platform& platform, NoLanguage& language)
      : link(platform, objects, language) {}
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Call>
double Microseconds(Call call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

// Runs `call` on both attachments once per iteration and reports medians.
template <typename Call>
void Compare(benchmark::State& state, Attachment& local, Attachment& remote, Call call) {
  std::vector<double> in_process, across;
  for (auto _ : state) {
    in_process.push_back(Microseconds([&] { call(local.link); }));
    across.push_back(Microseconds([&] { call(remote.link); }));
  }
  const double a = Median(in_process), b = Median(across);
  state.counters["in_process_us"] = a;
  state.counters["across_processes_us"] = b;
  state.counters["ratio"] = a > 0 ? b / a : 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  sim::OperatorConsole console(std::cin, std::cout);
  const auto platform =
      platform::MakeSystemPlatform(console, {"demo", false, "", platform::DialogStyle::kConsole});
  const auto automation = platform::MakeSystemAutomation(*platform);
  if (!automation) {
    std::cerr << "bench_automation: this system has no automation\n";
    return 1;
  }
  NoLanguage language;
  int status = 0;
  try {
    // In this process: the embedded simulator as the host.
    Attachment local(*platform, language);
    const auto simulator = std::make_shared<sim::SimHost>(*platform, local.objects, console);
    simulator->Register();
    local.link.ConnectToHost();

    // Across processes: the registered host server (the test host), which
    // creates Quillon.Agent in this process.
    Attachment remote(*platform, language);
    host::RegisterSystemHost(remote.objects, *automation);
    host::ServeAgent(remote.objects, *automation);
    remote.link.ConnectToHost();

    benchmark::RegisterBenchmark("BM_OneLineBatchRoundTrip",
                                 [&](benchmark::State& state) {
                                   Compare(state, local, remote, [](host::HostLink& link) {
                                     link.gAgent->Add(kLine);
                                     link.gAgent->Send();
                                   });
                                 })
        ->Iterations(1000)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_CoordinateTableGet",
                                 [&](benchmark::State& state) {
                                   Compare(state, local, remote, [](host::HostLink& link) {
                                     benchmark::DoNotOptimize(link.gData->s(1, 0));
                                   });
                                 })
        ->Iterations(1000)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The test host ends after it has called Terminate.
    try {
      remote.link.ShutDown();
    } catch (const platform::ProgramEnd& end) {
      status = end.exit_status;
    }
    automation->RevokeClasses();
  } catch (const platform::ProgramEnd& end) {
    std::cerr << "bench_automation: the host could not be reached (exit status " << end.exit_status
              << ")\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "bench_automation: " << error.what() << '\n';
    return 1;
  }
  return status;
}
