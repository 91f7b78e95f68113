// AxisMeasurement: what the operator chose for one axis measurement and the
// constants derived from it (units, step increment, direction). Set up
// afresh by every start of menu choice 1.
#pragma once

#include <cstdint>
#include <string>

namespace quillon::axis_measurement {

// Number patterns and factors of the report's two unit systems.
inline constexpr char kPositionFormatMm[] = "#####0.0000";
inline constexpr char kPositionFormatInch[] = "####0.00000";
inline constexpr char kDeviationFormatUm[] = "########0.0";
inline constexpr char kDeviationFormatUin[] = "##########0";
inline constexpr double kInchPerMm = 0.03937007874015748;      // 1 / 25.4
inline constexpr double kMicroInchPerMm = 39370.078740157485;  // 1 000 000 / 25.4

struct AxisMeasurement {
  std::string HeaderEntryA;        // report header, under the serial number label
  std::string HeaderEntryB;        // report header, under the customer label
  std::string MeasureAxis;         // "X", "Y" or "Z"
  std::int32_t AxisRow = 2;        // row of the data object's s that holds the axis
  std::int32_t AxisLength = 0;     // mm of travel to cover, at least 10
  std::int32_t StepIncrement = 1;  // bar steps from one measured face to the next
  std::int32_t RunCount = 1;       // 1, 2 or 3
  bool MetricUnits = true;
  double UnitFactor = 1;  // mm to the report's length unit
  std::string PositionFormat = kPositionFormatMm;
  double DeviationFactor = 1000;  // mm to the report's deviation unit
  std::string DeviationFormat = kDeviationFormatUm;
  // +1 or -1: turns a coordinate difference along the axis into a deviation
  // along the bar (in the bar's direction of increasing positions).
  double DirectionSign = 1;
};

}  // namespace quillon::axis_measurement
