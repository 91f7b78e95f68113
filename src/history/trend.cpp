/*
 * Computes control bands for a trend. RunningBands gives each value the mean and sample standard
 * deviation of the values before it, and ComputeTrend applies this to range and scale error and
 * flags each measurement outside its band.
 */
#include "history/trend.h"

#include <cmath>

namespace history {

std::vector<std::optional<Band>> RunningBands(const std::vector<double>& values) {
  std::vector<std::optional<Band>> bands;
  bands.reserve(values.size());
  // Welford's running mean and sum of squared differences: stable for long
  // series of close values.
  double mean = 0, squares = 0;
  int count = 0;
  for (double v : values) {
    // The band is taken before v is added. With values 10, 12 and 11, the first two get no band;
    // the third gets mean 11, sigma sqrt(2/1) ≈ 1.41 and a band of about 6.76 to 15.24.
    if (count >= kBandMinimum) {
      const double sigma = std::sqrt(squares / (count - 1));
      bands.push_back(Band{mean, sigma, mean - 3 * sigma, mean + 3 * sigma});
    } else {
      bands.push_back(std::nullopt);
    }
    ++count;
    const double delta = v - mean;
    mean += delta / count;
    squares += delta * (v - mean);
  }
  return bands;
}

std::vector<TrendPoint> ComputeTrend(const std::vector<Summary>& summaries) {
  std::vector<double> ranges, scales;
  for (const Summary& s : summaries) {
    ranges.push_back(s.range_um);
    scales.push_back(s.scale_error_um_per_m);
  }
  const auto range_bands = RunningBands(ranges);
  const auto scale_bands = RunningBands(scales);
  std::vector<TrendPoint> trend;
  trend.reserve(summaries.size());
  for (std::size_t i = 0; i < summaries.size(); ++i) {
    TrendPoint p{summaries[i], range_bands[i], scale_bands[i]};
    p.range_outside = p.range_band && p.range_band->Outside(ranges[i]);
    p.scale_outside = p.scale_band && p.scale_band->Outside(scales[i]);
    trend.push_back(std::move(p));
  }
  return trend;
}

}  // namespace history
