// The expanded uncertainty U(L) (k = 2) of a single deviation measured at
// nominal length L against a calibrated step bar: the bar's calibration, the
// uncertainty of its expansion coefficient and of its temperature, the
// cosine error the alignment leaves, and the repeatability of the runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results/measurement.h"
#include "results/mpe.h"

namespace results {

// The inputs of the budget. Each has a default so that every measurement
// gets a U; `defaults` names the inputs that were left at their default.
struct UncertaintyInputs {
  // Expanded (k = 2) calibration uncertainty of the bar's certified
  // distances, A + L/K in micrometres with L in millimetres.
  Mpe bar_uncertainty{0.3, 1000};
  double expansion_coefficient = 11.5;   // 1E-6/K
  double expansion_uncertainty = 0.6;    // standard uncertainty, 1E-6/K
  double temperature_offset = 1.0;       // |t - 20 C| of the bar, K
  double temperature_uncertainty = 0.3;  // standard uncertainty of t, K
  double misalignment = 0.5;             // angle the alignment leaves, mrad
  std::vector<std::string> defaults = AllNames();

  // The names as they stand in the inputs file, the registry and the
  // results file.
  static std::vector<std::string> AllNames();
  // Sets the input `name` from `text` and takes it off `defaults`. False
  // with `error` for an unknown name or a value that is not a number >= 0
  // (an A+L/K for the bar).
  bool Set(const std::string& name, const std::string& text, std::string& error);
  // The value of input `name` as text ("0.3+L/1000", "11.5", ...).
  std::string Get(const std::string& name) const;
};

// The standard uncertainties in micrometres and their combination.
struct UncertaintyBudget {
  double calibration = 0;
  double expansion = 0;
  double temperature = 0;
  double misalignment = 0;
  double repeatability = 0;
  double Expanded() const;  // U = 2 * root sum of squares
};

// The budget at length `length_mm` with the standard deviation of a single
// value `repeatability_um`.
UncertaintyBudget PointBudget(const UncertaintyInputs& in, double length_mm,
                              double repeatability_um);

// The pooled standard deviation of a single value over all points of a
// measurement of several runs; 0 for one run.
double PooledRepeatabilityUm(const LinearityRecord& m);

}  // namespace results
