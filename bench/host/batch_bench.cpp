// The cost of one command batch: a one-line round trip through an
// in-process host, and the CPU the program uses while a host takes its time.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <memory>

#include "host/host_link.h"
#include "platform/posix/posix_platform.h"
#include "platform/console/terminal_channel.h"

namespace {

// Accepts whatever language it is asked for and loads no strings, so the link starts without a
// language resource.
class NoLanguage : public host::LanguageSelector {
 public:
  void InitStrings() override {}
  bool SetLanguage(std::int32_t&) override { return true; }
};

// Completes every batch through the message queue, `delay_ms` after the post.
class InProcessHost : public host::HostContext,
                      public host::DataObject,
                      public std::enable_shared_from_this<InProcessHost> {
 public:
  explicit InProcessHost(platform::Platform& platform) : platform_(platform) {}
  std::int32_t language() override { return 1033; }
  host::Variant CommonDataProcess() override { return {}; }
  host::Variant CommonDataHandle() override { return {}; }
  std::string ProgramInformationFile() override { return ""; }
  std::optional<std::string> MachineProperty(const std::string&) override { return {}; }
  // Ignores the lines and both flags and returns 0 at once; the completion is queued instead, so
  // Send has to wait for the platform's message queue to deliver CommandComplete(1) to the agent
  // at TickCount() plus delay_ms.
  std::int32_t CommandPost(const std::vector<std::string>&, bool, bool&) override {
    // The queued call holds only `this` and reads `agent` when it runs, so the host must still
    // exist and `agent` must be set by then.
    platform_.PostMessageAt(platform_.TickCount() + delay_ms,
                            [this] { agent->CommandComplete(1); });
    return 0;
  }
  void AgentComplete(bool) override {}
  bool Initialize(const host::Variant&, const host::Variant&) override { return true; }
  std::string S0d() override { return ""; }
  double S7() override { return 0; }
  double s(int, int) override { return 0; }
  void set_s(int, int, double) override {}

  // Filled in by Session after the registry creates the agent, and before any batch is sent.
  std::shared_ptr<host::Agent> agent;
  // With 0, the completion is due at the current tick, so the round trip measures only the queue
  // and call overhead.
  platform::Tick delay_ms = 0;

 private:
  platform::Platform& platform_;
};

// Members are built in declaration order, and the later ones take references to the earlier ones.
// The platform uses the channel, and the link and host use the platform, so they must stay in this
// order.
struct Session {
  platform::TerminalChannel channel;
  platform::PosixPlatform platform{channel, {"bench", true, "/tmp"}};
  host::ObjectRegistry objects;
  NoLanguage language;
  host::HostLink link{platform, objects, language};
  std::shared_ptr<InProcessHost> host = std::make_shared<InProcessHost>(platform);

  Session() {
    // The factory returns the same shared host every time, so the agent created next reaches this
    // object as its data object.
    objects.RegisterDataObject(host::kDataObjectProgId, [this] { return host; });
    host->agent = objects.CreateAgent(host::kAgentProgId);
    host->agent->Initialize(host, "");
  }
  // Drops the link's agent reference while the registry and platform still exist. The other
  // members are then destroyed in reverse order.
  ~Session() { link.gAgent.reset(); }
};

void BM_OneLineBatchRoundTrip(benchmark::State& state) {
  Session session;
  host::Agent& agent = *session.host->agent;
  for (auto _ : state) {
    agent.Add("ME");
    agent.Send();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("goal: under 2000 ns per batch");
}
BENCHMARK(BM_OneLineBatchRoundTrip);

// CPU time of the whole process, summed as seconds plus nanoseconds. For example, 1 s and
// 500000000 ns give 1.5.
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_CpuWhileHostWorks(benchmark::State& state) {
  Session session;
  session.host->delay_ms = 2000;
  host::Agent& agent = *session.host->agent;
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpu0 = ProcessCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    agent.Add("ME");
    agent.Send();
    cpu += ProcessCpuSeconds() - cpu0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  }
  // The guard keeps a zero wall time from dividing.
  state.counters["cpu_percent_of_wall"] = wall > 0 ? 100.0 * cpu / wall : 0;
  state.SetLabel("goal: under 1 % CPU while the host works");
}
BENCHMARK(BM_CpuWhileHostWorks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
