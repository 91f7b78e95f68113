// Whether a measurement can be a measurement of the bar at all: a deviation
// far beyond anything a working machine shows means a touch on the wrong
// face or a wrong data file. Such a measurement is kept but marked invalid.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results/measurement.h"

namespace results {

// The largest deviation a working machine can show along an axis of
// `axis_length_mm`: 100 um plus 0.1 um per mm of the axis, and never more
// than a quarter of the step pitch (a touch one face off is a whole pitch
// off).
double DerivedPlausibilityLimitUm(double step_pitch_mm, double axis_length_mm);

// The limit a measurement is checked against: `limit_um` when set, else the
// derived one.
double PlausibilityLimitUm(const LinearityRecord& m, std::optional<double> limit_um);

// How far a pass's start face may stand from where the last face of the pass
// before stood, when the operator has moved the bar by hand: half a step
// pitch. Nearer than that, no other face of the bar can be meant; a bar left
// where it was, or moved a whole face too far or too short, is farther.
double BarPositionToleranceMm(const LinearityRecord& m);

// Why run `run` (1-based) of `m` cannot be a measurement of the bar, one
// reason per implausible point and per bar position that does not continue
// the pass before; empty when it can.
std::vector<std::string> CheckRun(const LinearityRecord& m, int run, double limit_um);

// The reasons of every run.
std::vector<std::string> CheckMeasurement(const LinearityRecord& m, double limit_um);

}  // namespace results
