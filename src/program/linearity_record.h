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
};

}  // namespace quillon
