// A simulated machine as a profile describes it: the controller's parameter
// replies, the axes with their travel and error maps, the probe, the step bar
// on the table and the reference sphere. Profiles are built in by name or
// read from a text file of the same format.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/geometry.h"

namespace sim {

// The error of one machine axis, added to every coordinate it reports.
struct AxisErrorMap {
  double min_mm = -1000;  // travel limits
  double max_mm = 1000;
  double scale_um_per_m = 0;
  std::vector<std::pair<double, double>> table;  // (position mm, error um), ascending
  double periodic_um = 0;                        // amplitude of a sine term
  double period_mm = 25.4;

  // The error in mm at position `mm`: the scale term, the table (linear
  // interpolation, constant beyond its ends) and the periodic term.
  double ErrorAt(double mm) const;
};

struct BarProfile {
  std::string maker = "MOORE";
  std::vector<double> positions;      // certified positions, face 0 first (0)
  std::vector<double> deviations_um;  // each face's true deviation from them
  Vec3 origin;                        // face 0 on the probing line, machine mm
  int axis = 0;                       // machine axis of increasing positions...
  double axis_sign = 1;               // ...and its sense
  int across = 1;                     // machine axis of the bar's Y (data file)
  double across_sign = 1;
  int up = 2;  // machine axis of the top face's normal
  double up_sign = 1;
  double side = 12.7;   // bar Y of the side face; it faces away from the bar
  double width = 25.4;  // the bar spans from `side` this far across
  double top = 6;       // height of the top face above the probing line
  double bottom = -30;  // lowest point of the faces
  double temperature = 20;
  double expansion_ppm = 11.5;
  double yaw_mrad = 0;    // misalignment about the up axis
  double pitch_mrad = 0;  // misalignment about the across axis
};

// How a machine reached through I++ DME is linked: the server, the probe
// tool to use for each head angle pair, how long to wait.
struct LinkProfile {
  std::string host = "127.0.0.1";
  int port = 1294;
  // The tool named for head angles A and B; pairs without one are turned
  // to with the head angles themselves.
  std::map<std::pair<double, double>, std::string> tools;
  double timeout_s = 30;            // for every reply of the server
  double operator_timeout_s = 600;  // for a point taken by hand at the machine
  // The bar's temperature read at the machine, for "IT" without one.
  std::optional<double> part_temperature;
};

struct MachineProfile {
  std::string name;
  std::string description;
  bool dcc = true;  // motor-driven; false: every point is taken by hand
  std::optional<std::string> home_command;
  std::string program_information_file;
  std::int64_t move_time_ms = 0;   // machine time per move
  std::int64_t touch_time_ms = 0;  // machine time per touch
  Vec3 start;                      // probe centre at start, machine mm
  Vec3 park;                       // where "MN" takes the probe
  // Replies to parameter reads, keyed by the command without its "#".
  std::map<std::string, std::string> replies;
  std::array<AxisErrorMap, 3> axes;
  double tip_diameter = 2;
  double noise_um = 0;  // standard deviation of probing noise
  std::uint64_t seed = 1;
  BarProfile bar;
  Vec3 sphere_centre;
  double sphere_diameter = 19.05;
  // Set for a machine reached through I++ DME: the bar, the axes and the
  // sphere's position are then the real machine's own.
  std::optional<LinkProfile> link;
};

// Parses a profile's text; throws std::runtime_error naming the line of the
// first fault.
MachineProfile ParseProfile(const std::string& text, const std::string& name);

// The names of the built-in profiles.
std::vector<std::string> BuiltInProfileNames();

// The machine named by `key`: a built-in profile, or the path of a profile
// file. nullopt with `reason` set when there is none or it cannot be read.
std::optional<MachineProfile> FindProfile(const std::string& key, std::string& reason);

}  // namespace sim
