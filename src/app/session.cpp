#include "app/session.h"

#include <ostream>

#include "host/host_link.h"
#include "host/host_services.h"
#include "main/main_sequence.h"
#include "platform/system_platform.h"
#include "program/program.h"
#include "sim/sim_host.h"

namespace app {

SessionResult RunSession(Session session, sim::OperatorConsole& console, std::ostream& err) {
  SessionResult result;
  // An operator script answers the program's own dialogs as well.
  const auto dialogs =
      console.scripted() ? platform::DialogStyle::kConsole : platform::DialogStyle::kAuto;
  const auto system = platform::MakeSystemPlatform(
      console,
      {session.machine_key, session.started_by_host, session.app_folder, dialogs, session.clock},
      std::move(session.registry));
  platform::Platform& platform = *system;
  host::ObjectRegistry objects;
  sim::SimOptions options;
  options.language = session.language;
  options.transcript = session.transcript;
  options.report = session.report;
  const auto simulator = std::make_shared<sim::SimHost>(platform, objects, console, options);
  simulator->Register();
  if (session.started_by_host) {
    // The host knows its machine before it starts the program.
    std::string error;
    if (!simulator->StartByHost(session.machine_key, error)) {
      err << "quillon: " << error << '\n';
      result.exit_status = host::kExitStartFailed;
      return result;
    }
  }
  {
    quillon::Program program(platform, objects);
    if (session.measurement_completed) {
      program.measurement_completed = [&](const quillon::LinearityRecord& record) {
        session.measurement_completed(platform, record);
      };
    }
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
