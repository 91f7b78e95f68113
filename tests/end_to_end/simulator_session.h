// A session on the simulator as the end-to-end tests start it: the string
// tables of this build, an empty registry of its own, the host's report to
// a stream, and (given a manual clock) no real time for the program's
// pauses and the machine's motions.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "app/session.h"
#include "platform/hive/hive_registry.h"
#include "platform/manual_clock.h"

namespace e2e {

inline app::Session SimulatorSession(const std::string& key, std::ostream& report,
                                     platform::ManualClock* clock) {
  app::Session session;
  session.machine_key = key;
  session.report = &report;
  session.app_folder = QUILLON_BIN_DIR;
  session.registry = std::make_unique<platform::HiveRegistry>("");
  session.clock = clock;
  return session;
}

}  // namespace e2e
