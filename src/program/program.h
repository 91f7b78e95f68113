// Program: everything that lives for one run of Quillon (the platform, the
// attachment to the host, the string table, the machine capability flags and
// the records the procedures share), owned in one place and handed by
// reference to the main sequence and the procedures.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "host/commands.h"
#include "host/host_link.h"
#include "host/host_services.h"
#include "platform/platform.h"
#include "program/linearity_record.h"
#include "program/linearity_results.h"
#include "program/step_bar_data.h"
#include "texts/string_table.h"

namespace quillon {

// What the main sequence found out about the machine; set once at start-up
// and read by the procedures. After identification exactly one of the
// vertical and horizontal flags is set, and one of the DCC and manual flags.
struct MachineFlags {
  bool bVerticalMachine = false;
  bool bHorizontalMachine = false;
  bool bDccMachine = false;  // motor-driven
  bool bManualMachine = false;
  bool bQvxController = false;
  bool bOptionB68 = false;
  bool bModelPRS = false;  // model letter P, R or S
  std::string sMachineModel;
};

class Program {
 public:
  Program(platform::Platform& platform, host::ObjectRegistry& objects);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  platform::Platform& platform;
  host::ObjectRegistry& objects;
  texts::StringTable strings;
  host::HostLink link;
  host::Commands commands;
  MachineFlags machine;
  StepBarData step_bar;
  // Full path of the step bar data file last chosen by menu choice 1 or 4.
  std::string DataFilePath;
  // The command that reads the temperature for the measurement; "" for none.
  std::string TemperatureCommand;
  // The results of the last axis measurement (menu choice 1).
  LinearityResults linearity;
  // Called after a measurement's final report with the whole measurement,
  // for what Quillon keeps beyond the host's report (results files,
  // history). Never posts to the host.
  std::function<void(const LinearityRecord&)> measurement_completed;
  // Called after each run of a measurement, before the next run starts,
  // with the measurement so far and the run's number, so that Quillon's
  // own console can say at once when the run cannot be a measurement of
  // the bar. Never posts to the host.
  std::function<void(const LinearityRecord&, std::int32_t)> run_completed;
  // Called when menu choice 3 has read the controller's correction record,
  // with its X, Y and Z values, for Quillon's own console (a suggested
  // correction). Never posts to the host.
  std::function<void(const std::array<double, 3>&)> correction_record_read;
};

}  // namespace quillon
