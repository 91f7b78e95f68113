/*
 * Builds the LinearityRecord from the pass table and results left in program.linearity, the step
 * bar and the measurement set-up. The results hold only deviations by point number, so
 * RecordedFaces replays the first run's passes to learn which face and nominal distance each point
 * number stands for. MakeLinearityRecord then copies the set-up and bar data and converts the
 * deviations from mm to micrometres.
 */
#include "procedures/axis_measurement/linearity_record_builder.h"

#include <cmath>
#include <string>

#include "platform/product.h"
#include "program/program.h"

namespace quillon::axis_measurement {

namespace {

// One recorded face and its nominal distance in mm from the run's first face.
struct FacePoint {
  std::int32_t face;
  double nominal_mm;
};

// The faces of the first run's passes in the order they were recorded, with
// their certified distance from the run's first face: a continuation pass
// starts on the face the pass before ended on and does not record it again.
std::vector<FacePoint> RecordedFaces(const Program& program, const AxisMeasurement& setup) {
  const LinearityResults& r = program.linearity;
  const StepBarData& bar = program.step_bar;
  std::vector<FacePoint> faces;
  double nominal = 0;
  // The pass table ends at the first entry with Span 0, or after kMaxPasses entries.
  for (std::int32_t h = 1; h <= LinearityResults::kMaxPasses && r.PassTable[h].Span != 0; ++h) {
    const std::int32_t start = r.PassTable[h].StartFace;
    const std::int32_t end = start + r.PassTable[h].Span;
    // Only the first pass records its start face. Example: step 1, pass 1 from face 0 with span 3,
    // then pass 2 from face 3 with span 2, gives faces 0, 1, 2, 3, 4, 5. On a bar with faces 25.4
    // mm apart the nominals are 0, 25.4 and so on up to 127.0.
    if (h == 1) faces.push_back({start, 0});
    for (std::int32_t face = start + setup.StepIncrement; face <= end;
         face += setup.StepIncrement) {
      // The walk stops at a face outside the bar's position table rather than read past it.
      if (face < 0 || face > StepBarData::kMaxFaces || face - setup.StepIncrement < 0) break;
      // Positions may have been negated for the machine's direction; the
      // sign brings the distance back along the bar.
      nominal += (bar.FacePositions[face] - bar.FacePositions[face - setup.StepIncrement]) *
                 setup.DirectionSign;
      faces.push_back({face, nominal});
    }
  }
  return faces;
}

}  // namespace

LinearityRecord MakeLinearityRecord(const Program& program, const MeasurementState& m) {
  const AxisMeasurement& setup = m.setup;
  const LinearityResults& r = program.linearity;
  LinearityRecord record;
  record.quillon_version =
      std::to_string(platform::kVersionMajor) + "." + std::to_string(platform::kVersionMinor);
  record.machine_key = program.platform.CommandLine();
  record.machine_model = program.machine.sMachineModel;
  record.axis = setup.MeasureAxis;
  record.axis_length_mm = setup.AxisLength;
  record.bar_maker = program.step_bar.BarMaker;
  record.data_file = program.DataFilePath;
  for (std::int32_t i = 0; i <= program.step_bar.FaceCount; ++i)
    record.certified_positions_mm.push_back(program.step_bar.FacePositions[i] *
                                            setup.DirectionSign);
  record.header_entry_a = setup.HeaderEntryA;
  record.header_entry_b = setup.HeaderEntryB;
  record.temperature_command = program.TemperatureCommand;
  record.metric_units = setup.MetricUnits;
  record.step_increment = setup.StepIncrement;
  record.step_pitch_mm = program.step_bar.StepPitch;
  record.run_count = setup.RunCount;
  for (std::int32_t h = 1; h <= LinearityResults::kMaxPasses && r.PassTable[h].Span != 0; ++h)
    record.passes.push_back({r.PassTable[h].StartFace, r.PassTable[h].Span});

  const std::vector<FacePoint> faces = RecordedFaces(program, setup);
  for (std::int32_t p = 1; p <= r.ResultCount && p <= LinearityResults::kMaxPoints; ++p) {
    LinearityPoint point;
    point.number = p;
    // Points beyond the replayed faces get face 0 and the nominal from r.NominalDistance(p).
    const bool known = static_cast<std::size_t>(p) <= faces.size();
    point.face = known ? faces[static_cast<std::size_t>(p - 1)].face : 0;
    point.nominal_mm =
        known ? faces[static_cast<std::size_t>(p - 1)].nominal_mm : r.NominalDistance(p);
    double sum = 0;
    for (std::int32_t run = 1; run <= setup.RunCount; ++run) {
      // Results are in mm; multiplying by 1000 gives µm, so 0.0023 becomes 2.3.
      point.deviations_um.push_back(r.Results[p][run] * 1000);
      sum += r.Results[p][run] * 1000;
    }
    point.mean_um = sum / setup.RunCount;
    record.points.push_back(point);
  }
  record.bar_positions = r.BarPositions;
  return record;
}

}  // namespace quillon::axis_measurement
