// The simulator's command lines: each input line is posted to a simulated
// controller, as the host would execute it. The first byte picks the
// machine; a line starting with "<" is instead an operator answer for the
// prompts and touches the commands ask for.
#include <stdexcept>

#include "fuzz_input.h"
#include "sim/builtin_profiles.h"
#include "sim/controller.h"
#include "sim/profile.h"
#include "sim_io.h"

namespace {

const std::vector<sim::MachineProfile>& Machines() {
  static const std::vector<sim::MachineProfile> machines = [] {
    std::vector<sim::MachineProfile> out;
    for (const auto& [name, text] : sim::BuiltInProfiles())
      out.push_back(sim::ParseProfile(text, name));
    return out;
  }();
  return machines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& machines = Machines();
  fuzz::ScriptedIo io("");
  sim::Controller controller(machines[data[0] % machines.size()], io);
  const std::string_view text = fuzz::AsText(data + 1, size - 1);
  std::vector<std::string> commands;
  std::string_view::size_type start = 0;
  while (start <= text.size()) {
    const auto end = std::min(text.find('\n', start), text.size());
    const std::string line(text.substr(start, end - start));
    if (!line.empty() && line[0] == '<') {
      io.Push(line.substr(1));
    } else {
      commands.push_back(line);
    }
    start = end + 1;
  }
  for (const std::string& line : commands) {
    try {
      controller.Execute(line);
    } catch (const sim::CommandError&) {
    } catch (const fuzz::OutOfAnswers&) {
    }
    controller.TakeMachineTime();
  }
  return 0;
}
