#include "results/results_csv.h"

namespace results {

std::string ResultsCsv(const LinearityRecord& m) {
  std::string out = "point,face,nominal_mm";
  for (int r = 1; r <= m.run_count; ++r) out += ",run_" + std::to_string(r) + "_um";
  out += ",mean_um\r\n";
  for (const LinearityPoint& p : m.points) {
    out += std::to_string(p.number) + "," + std::to_string(p.face) + "," +
           common::ExactNumber(p.nominal_mm);
    for (double d : p.deviations_um) out += "," + common::ExactNumber(d);
    out += "," + common::ExactNumber(p.mean_um) + "\r\n";
  }
  return out;
}

}  // namespace results
