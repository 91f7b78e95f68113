/*
 * Runs one session of Quillon on the embedded simulator. RunSession builds the system platform
 * from the session, attaches the interrupt handler and registers a SimHost. When the host starts
 * the program, it also starts that host first. It then builds a Program, hands it the session's
 * hooks and runs the main sequence until it returns or throws ProgramEnd. The hooks hold
 * references to the session, the platform and the program.
 */
#include "app/session.h"

#include <ostream>

#include "host/host_link.h"
#include "host/host_services.h"
#include "main/main_sequence.h"
#include "main/own_texts.h"
#include "platform/system_platform.h"
#include "program/program.h"
#include "sim/sim_host.h"

namespace app {

std::unique_ptr<platform::Platform> MakeSessionPlatform(Session& session,
                                                        sim::OperatorConsole& console) {
  // An operator script answers the program's own dialogs as well.
  const auto dialogs =
      console.scripted() ? platform::DialogStyle::kConsole : platform::DialogStyle::kAuto;
  // session.registry is moved into the platform and is null afterwards.
  return platform::MakeSystemPlatform(
      console,
      {session.machine_key, session.started_by_host, session.app_folder, dialogs, session.clock},
      std::move(session.registry));
}

void ConnectSessionHooks(const Session& session, platform::Platform& platform,
                         quillon::Program& program) {
  // Only the hooks the session sets are installed; the program's other hooks stay as they are.
  if (session.measurement_completed) {
    program.measurement_completed = [&session, &platform,
                                     &program](const quillon::LinearityRecord& record) {
      // ResultTextsFrom runs at each call, so the words follow program.strings as they stand when
      // the measurement completes.
      session.measurement_completed(platform, record, quillon::ResultTextsFrom(program.strings));
    };
  }
  // Each hook is given the console's words in the run's language.
  if (session.run_completed) {
    program.run_completed = [&session, &program](const quillon::LinearityRecord& so_far,
                                                 std::int32_t run) {
      session.run_completed(so_far, run, quillon::ResultTextsFrom(program.strings));
    };
  }
  if (session.correction_record_read) {
    program.correction_record_read = [&session, &program](const std::array<double, 3>& current) {
      session.correction_record_read(current, quillon::ResultTextsFrom(program.strings));
    };
  }
}

SessionResult RunSession(Session session, sim::OperatorConsole& console, std::ostream& err) {
  SessionResult result;
  const auto system = MakeSessionPlatform(session, console);
  platform::Platform& platform = *system;
  // The interrupt handler stays attached until RunSession returns, after both the program and
  // on_end.
  const platform::InterruptAttachment attachment(session.interrupts, platform);
  host::ObjectRegistry objects;
  sim::SimOptions options;
  options.language = session.language;
  options.transcript = session.transcript;
  options.report = session.report;
  options.ipp_log = session.ipp_log;
  const auto simulator = std::make_shared<sim::SimHost>(platform, objects, console, options);
  simulator->Register();
  if (session.started_by_host) {
    // The host knows its machine before it starts the program.
    std::string error;
    // A failed start ends the session before any Program exists, with only the error line on
    // `err`.
    if (!simulator->StartByHost(session.machine_key, error)) {
      err << "quillon: " << error << '\n';
      result.exit_status = host::kExitStartFailed;
      return result;
    }
  }
  {
    // The inner scope destroys the program, and with it the hooks that refer to it, before on_end
    // is given the simulator.
    quillon::Program program(platform, objects);
    ConnectSessionHooks(session, platform, program);
    try {
      quillon::Main(program);
    } catch (const platform::ProgramEnd& end) {
      result.exit_status = end.exit_status;
    }
  }
  if (session.on_end) session.on_end(*simulator);
  result.command_errors = simulator->command_errors();
  return result;
}

}  // namespace app
