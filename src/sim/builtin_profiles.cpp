/*
 * Keeps the text of the simulator's built-in machine profiles and assembles it once, in a fixed
 * order. Each profile is a [machine] section with its own lines and a [controller] section of its
 * own replies followed by the shared ones. The bar, sphere and axis sections come after these.
 * Three profiles reuse the same vertical bar text, the horizontal one has its own bar layout, and
 * only "demo" adds a [probe] section.
 */
#include "sim/builtin_profiles.h"

namespace sim {

namespace {

// Parameter replies shared by the built-in machines; each profile adds the
// replies that tell its kind.
constexpr char kCommonReplies[] = R"(
>RA11 = >1200.000
>RA12 = > 800.000
>RA17 = > 600.000
>RE16 = >20.0
>RB6 = >0
>RB8 = >0
>RB10 = >0
>RB2 = > 1.0000000, 1.0000000, 1.0000000
)";

// A MOORE bar of 20 faces lying along +X on a vertical machine's table.
constexpr char kVerticalBar[] = R"(
[bar]
maker = MOORE
faces = 20 x 25.4
deviations_um = 0, 0.4, -0.3, 0.2, 0.5, -0.1, 0.3, -0.4, 0.1, 0.6, -0.2, 0.2, 0.4, -0.3, 0.1, 0.5, -0.2, 0.3, 0.1, -0.1, 0.2
origin = 150, 400, 100
axis = +X
across = +Y
up = +Z
side = 12.7
width = 25.4
top = 6
bottom = -30
temperature = 20.5
expansion_ppm = 11.5
yaw_mrad = 0.4

[sphere]
centre = 1000, 150, 60
diameter = 19.05

[axis x]
min = 0
max = 1200
scale_um_per_m = 6
map = 0:0, 400:0.8, 800:1.1, 1200:0.6
periodic_um = 0.3
period_mm = 100

[axis y]
min = 0
max = 800

[axis z]
min = 0
max = 600
)";

// Pieces are joined by plain concatenation, so each must end in a newline for the next section
// header or reply to start on its own line. The machine and reply texts here end in one, and the
// shared raw strings begin and end with one.
std::string Profile(const char* machine, const char* replies, const std::string& rest) {
  // A profile's own replies come before the shared replies in the text.
  return std::string("[machine]\n") + machine + "\n[controller]\n" + replies + kCommonReplies +
         rest;
}

}  // namespace

// The function-local static is built on the first call, with initialisation that the language
// makes thread-safe. Every call returns a reference to that same vector, which keeps the order
// demo, manual, horizontal, other.
const std::vector<std::pair<std::string, std::string>>& BuiltInProfiles() {
  static const std::vector<std::pair<std::string, std::string>> profiles = {
      {"demo", Profile("description = vertical motor-driven machine, QVX controller\n"
                       "drive = dcc\nhome_command = MN\nstart = 600, 400, 400\n"
                       "park = 600, 700, 500\n",
                       "%B6 = %1\n%B68,2 = %1\n>RB7 = >B7 QVX 4.20\n%B88 = %1\n"
                       ">RE12 = > B-1206\n",
                       R"([probe]
tip_diameter = 2
noise_um = 0.1
seed = 7
)" + std::string(kVerticalBar))},
      {"manual", Profile("description = vertical manual machine, QVX controller\n"
                         "drive = manual\nstart = 600, 400, 400\npark = 600, 400, 400\n",
                         "%B6 = %1\n%B68,2 = %0\n>RB7 = >B7 QVX 3.05\n%B88 = %0\n"
                         ">RE12 = > A-0805\n",
                         kVerticalBar)},
      {"horizontal", Profile("description = horizontal motor-driven machine, QVX controller\n"
                             "drive = dcc\nstart = 500, 500, 500\npark = 500, 600, 500\n",
                             "%B6 = %1\n%B68,2 = %1\n>RB7 = >B7 QVX 4.20\n%B88 = %1\n"
                             ">RE12 = > H-1512\n",
                             R"(
[bar]
maker = MOORE
faces = 20 x 25.4
origin = 1000, 300, 300
axis = -X
across = +Z
up = +Y
side = 12.7
width = 25.4
top = 6
bottom = -30

[sphere]
centre = 200, 150, 600
diameter = 19.05

[axis x]
min = 0
max = 1200
scale_um_per_m = -4

[axis y]
min = 0
max = 800

[axis z]
min = 0
max = 900
)")},
      {"other", Profile("description = vertical motor-driven machine, controller outside the "
                        "QVX family\ndrive = dcc\nstart = 600, 400, 400\npark = 600, 700, 500\n",
                        "%B6 = %1\n%B68,2 = %0\n>RB7 = >B7 MCX 3.10\n%B88 = %1\n"
                        ">RE12 = > M-900\n",
                        kVerticalBar)},
  };
  return profiles;
}

}  // namespace sim
