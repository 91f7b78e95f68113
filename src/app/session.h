// One run of Quillon on the embedded simulator: the system's platform, the
// simulated host registered by ProgID, the Program and its main sequence.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/interrupt.h"
#include "platform/manual_clock.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "program/linearity_record.h"
#include "results/result_texts.h"
#include "sim/operator_console.h"

namespace quillon {
class Program;
}
namespace sim {
class SimHost;
}

namespace app {

struct Session {
  std::string machine_key;  // the command line the program sees
  bool started_by_host = false;
  std::int32_t language = 1033;
  std::ostream* transcript = nullptr;
  std::ostream* report = nullptr;
  std::ostream* ipp_log = nullptr;
  std::string app_folder;                        // "": the executable's folder
  std::unique_ptr<platform::Registry> registry;  // null: the system's registry
  // Ctrl-C ends the run through the platform's messages (null: not handled).
  platform::InterruptHandler* interrupts = nullptr;
  // Null: real time. Else the run's time, which moves at once past every
  // pause of the program and every motion of the simulated machine.
  platform::ManualClock* clock = nullptr;
  // After each completed measurement (its final report written).
  // `texts` are the plot's and the console's words in the run's language.
  std::function<void(platform::Platform&, const quillon::LinearityRecord&,
                     const results::ResultTexts& texts)>
      measurement_completed;
  // After each run of a measurement, before the next one.
  std::function<void(const quillon::LinearityRecord&, std::int32_t,
                     const results::ResultTexts& texts)>
      run_completed;
  // When menu choice 3 has read the correction record (X, Y, Z values).
  std::function<void(const std::array<double, 3>&, const results::ResultTexts& texts)>
      correction_record_read;
  // Called when the run has ended, with the simulated machine as the run
  // left it (its correction record, probe head, coordinates).
  std::function<void(sim::SimHost&)> on_end;
};

struct SessionResult {
  int exit_status = 0;
  int command_errors = 0;  // commands the simulated controller refused
};

// The system's platform for a run, with the dialogs on `console`; takes the
// session's registry.
std::unique_ptr<platform::Platform> MakeSessionPlatform(Session& session,
                                                        sim::OperatorConsole& console);

// Hands the session's hooks (measurement_completed, run_completed,
// correction_record_read) to `program`, which runs on `platform`. The
// session and the platform must outlive the program.
void ConnectSessionHooks(const Session& session, platform::Platform& platform,
                         quillon::Program& program);

// Runs Quillon's main sequence to its end; the operator is `console`.
SessionResult RunSession(Session session, sim::OperatorConsole& console, std::ostream& err);

}  // namespace app
