// Simulator profiles: any bytes as a profile file. What loads must give a
// controller that answers the identification reads.
#include <stdexcept>

#include "fuzz_input.h"
#include "sim/controller.h"
#include "sim/profile.h"
#include "sim_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sim::MachineProfile profile;
  try {
    profile = sim::ParseProfile(std::string(fuzz::AsText(data, size)), "fuzz");
  } catch (const std::runtime_error&) {
    return 0;
  }
  // A machine reached through I++ DME is not simulated; what its profile
  // loads is checked by the link's own tests.
  if (profile.link) return 0;
  fuzz::ScriptedIo io("");
  sim::Controller controller(profile, io);
  for (const char* line : {"#%B6", "#%B88", "#>RE12", "#>RB2", "IL", "ME", "MN"}) {
    try {
      controller.Execute(line);
    } catch (const sim::CommandError&) {
    }
  }
  return 0;
}
