// LinearityResults: the results store of the step bar axis measurement. The
// runs fill it and the report reads it; it stays with the Program after the
// measurement so that the results can be written out later. Deviations are
// held in millimetres, along the bar.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "program/linearity_record.h"

namespace quillon {

struct LinearityResults {
  static constexpr std::int32_t kMaxPoints = 200;  // per run
  static constexpr std::int32_t kMaxRuns = 3;
  // The pass table has room for 20 entries; the entry after a run's last
  // pass carries the end mark (Span 0), so a run has at most 19 passes.
  static constexpr std::int32_t kPassTableSize = 20;
  static constexpr std::int32_t kMaxPasses = kPassTableSize - 1;

  // Results[p][r]: deviation in mm of point p (1..ResultCount) in run r
  // (1..RunCount); index 0 is unused so that the numbering holds in the code.
  std::array<std::array<double, kMaxRuns + 1>, kMaxPoints + 1> Results{};
  std::int32_t ResultCount = 0;  // points recorded so far in the current run
  std::int32_t CurrentRun = 0;   // the run under way, 1 to RunCount
  // The passes of the first run, replayed by the later runs: entries 1 to
  // kPassTableSize; the first entry with Span 0 ends the list.
  std::array<PassEntry, kPassTableSize + 1> PassTable{};
  // Where each continuation pass of each run found its start face, for the
  // check that the bar was moved as asked. Emptied when the runs start.
  std::vector<BarPosition> BarPositions;

  // What the results need to be read on their own.
  std::string MeasureAxis;  // "X", "Y" or "Z"
  std::int32_t RunCount = 0;
  bool MetricUnits = true;         // the report's units: mm/um, else inch/uin
  double StepPitch = 0;            // mm
  std::int32_t StepIncrement = 0;  // bar steps from one measured point to the next
  std::string BarMaker;
  std::string DataFilePath;
  // True once every run has finished and the report has been written.
  bool Complete = false;

  // Nominal distance in mm of point p from the first point of a run.
  double NominalDistance(std::int32_t p) const { return (p - 1) * StepPitch * StepIncrement; }
};

}  // namespace quillon
