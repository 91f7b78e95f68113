// LinearityRecord: one completed step bar measurement as Quillon keeps it
// beyond the host's report (what was measured, with what, and every point's
// deviation in each run), handed from the measurement to the results files
// and the calibration history. Lengths are millimetres and deviations
// micrometres, whatever unit the report used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// One bar position of a run: the faces StartFace to StartFace + Span.
struct PassEntry {
  std::int32_t StartFace = 0;
  std::int32_t Span = 0;
};

// Where the operator put a pass's start face after moving the bar: the
// coordinate along the measured axis of the start face touched before the
// bar is aligned again, in the frame of the pass before, and where it
// should stand in the same frame. A bar moved on as asked has its new start
// face where the last face of the pass before was; a bar moved back for a
// later run has it where it stood in the first run's first pass.
struct BarPosition {
  std::int32_t run = 1;   // 1-based
  std::int32_t pass = 2;  // 1-based; pass 1 only in later runs
  std::int32_t start_face = 0;
  double expected_mm = 0;
  double found_mm = 0;  // the start face touched
};

struct LinearityPoint {
  std::int32_t number = 0;            // 1, 2, ... in the order measured
  std::int32_t face = 0;              // the bar face touched
  double nominal_mm = 0;              // certified distance from the run's first face
  std::vector<double> deviations_um;  // one per run
  double mean_um = 0;
};

struct LinearityRecord {
  // A random identifier that no other measurement shares (32 hexadecimal
  // digits); empty in the results files of older Quillons.
  std::string measurement_id;
  std::string quillon_version;
  std::string machine_key;
  std::string machine_model;
  std::string date_time;  // local time, "YYYY-MM-DDTHH:MM:SS"
  std::string time_zone;  // its offset from UTC, "+01:00"; "" when not known
  std::string axis;       // "X", "Y" or "Z"
  std::int32_t axis_length_mm = 0;
  std::string bar_maker;
  std::string data_file;
  std::vector<double> certified_positions_mm;  // faces 0 to N as in the file
  std::string header_entry_a;                  // the machine's serial number, as typed
  std::string header_entry_b;                  // the customer, as typed
  std::string temperature_command;             // "", "IT 11.7" or "IT 11.7,20.3"
  bool metric_units = true;                    // the report's units: mm and um, or inch and uin
  std::int32_t step_increment = 1;
  double step_pitch_mm = 0;
  std::int32_t run_count = 1;
  std::vector<PassEntry> passes;
  std::vector<LinearityPoint> points;
  // One entry per continuation pass of every run, in the order measured;
  // empty in the results files of older Quillons.
  std::vector<BarPosition> bar_positions;
};

}  // namespace quillon
