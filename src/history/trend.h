// The trend of one machine's axis: the range and the scale error of each
// measurement over time, each judged against a control band, the mean of
// the measurements before it plus and minus three standard deviations.
#pragma once

#include <optional>
#include <vector>

#include "history/store.h"

namespace history {

// Measurements a band needs before it: two give a standard deviation.
inline constexpr int kBandMinimum = 2;

struct Band {
  double mean = 0;
  double sigma = 0;  // sample standard deviation
  double low = 0, high = 0;
  bool Outside(double value) const { return value < low || value > high; }
};

struct TrendPoint {
  Summary summary;
  std::optional<Band> range_band;  // none while fewer than kBandMinimum came before
  std::optional<Band> scale_band;
  bool range_outside = false;
  bool scale_outside = false;
};

// The band of each value from the values before it.
std::vector<std::optional<Band>> RunningBands(const std::vector<double>& values);

// `summaries` oldest first, as Store::Trend gives them.
std::vector<TrendPoint> ComputeTrend(const std::vector<Summary>& summaries);

}  // namespace history
