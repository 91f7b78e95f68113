/*
 * Drives the runs of an axis measurement. Within each run, ChoosePassFaces picks a pass's faces,
 * MeasurePass aligns the bar when needed and touches each face, and FurtherPass decides whether
 * another pass follows. The first run asks the operator and writes the pass table that later runs
 * replay. Face values travel through the data object's s: touches leave coordinates in column 0,
 * the pass loop accumulates nominals in column 1, and RecordPoint writes the deviation to column 4
 * and into program.linearity under the current run.
 */
#include "procedures/axis_measurement/measure_runs.h"

#include <cmath>
#include <string>

#include "procedures/axis_measurement/align_bar.h"
#include "procedures/axis_measurement/linearity_record_builder.h"
#include "procedures/axis_measurement/linearity_report.h"
#include "procedures/axis_measurement/measurement_state.h"
#include "procedures/axis_measurement/measurement_texts.h"
#include "program/program.h"
#include "texts/number_format.h"

namespace quillon::axis_measurement {

using texts::LongToText;
using texts::NumToText;

namespace {

constexpr int kCoordinate = 0;  // columns of the data object's s
constexpr int kNominal = 1;
constexpr int kDeviation = 4;
constexpr int kFirstRow = 2;  // rows 2, 3, 4: X, Y, Z
constexpr int kLastRow = 4;

// One run's progress through its passes.
struct RunState {
  bool first_run = true;
  std::int32_t pass = 1;  // h, the pass table entry
  bool ContinuationPass = false;
  // Coordinate of the previous pass's last face, in that pass's frame; 0 until a pass ends.
  double LastCoordinate = 0;
  std::int32_t StartFace = 0;
  std::int32_t Span = 0;
  // How far the frames of the continuation passes have moved from the
  // first pass's, along the axis: what each moved bar missed its mark by.
  double FrameShift = 0;
};

// orientation_ refers to m.orientation, so a change made to it here lasts into later runs.
class Runs {
 public:
  Runs(Program& program, MeasurementState& m)
      : program_(program),
        commands_(program.commands),
        measurement_(m),
        orientation_(m.orientation),
        results_(program.linearity),
        bar_(program.step_bar),
        axis_(m.setup.MeasureAxis),
        row_(m.setup.AxisRow),
        dcc_(program.machine.bDccMachine) {}

  // CurrentRun is set first because the run header and RecordPoint read it to choose the run's
  // column.
  void Run() {
    results_.BarPositions.clear();
    for (std::int32_t current = 1; current <= measurement_.setup.RunCount; ++current) {
      results_.CurrentRun = current;
      RunState run;
      run.first_run = current == 1;
      StartRun();
      for (;;) {
        ChoosePassFaces(run);
        const std::int32_t last_face = MeasurePass(run);
        if (!FurtherPass(run, last_face)) break;
      }
      // Kept for the next run, whose first-pass bar position is compared against this run's total
      // shift.
      previous_frame_shift_ = run.FrameShift;
      if (program_.run_completed)
        program_.run_completed(MakeLinearityRecord(program_, measurement_), current);
    }
    commands_.ReportLine("", 1);
    ReportLinearity(program_, measurement_.setup);
  }

 private:
  double s(int row, int column) { return commands_.data().s(row, column); }
  void set_s(int row, int column, double value) { commands_.data().set_s(row, column, value); }

  // The two approach moves to `target` along the measured axis.
  void Approach(double target) {
    // Moves along the measured axis with the second axis at 0, then moves the third axis to 0. For
    // X on a vertical machine this sends AM X<target>,Y0 and then AM Z0.
    commands_.SendCommand("AM " + axis_ + NumToText(target) + "," + orientation_.SecondAxis + "0");
    commands_.SendCommand("AM " + orientation_.ThirdAxis + "0");
  }

  void StartRun() {
    // Each run numbers its points from 1 again, so the same point number lines up across the runs
    // in Results.
    results_.ResultCount = 0;
    // Nominals restart at 0 in all three axis rows; the pass loop adds only to the measured axis's
    // row.
    for (int row = kFirstRow; row <= kLastRow; ++row) set_s(row, kNominal, 0);
    commands_.ReportLine("", 1);
    ReportRunHeader(program_, measurement_.setup);
  }

  // The faces of pass h: asked in the first run, replayed in later runs.
  void ChoosePassFaces(RunState& run) {
    if (run.first_run) {
      Show(program_, "");
      // Answers outside 0 to FaceCount − 1 for the start face, or outside start + 1 to FaceCount
      // for the end face, are asked again.
      do {
        run.StartFace =
            commands_.AskInteger(Text1(program_, kTextStartFace, LongToText(bar_.FaceCount - 1)));
      } while (run.StartFace < 0 || run.StartFace > bar_.FaceCount - 1);
      std::int32_t end_face = 0;
      do {
        end_face = commands_.AskInteger(Text1(program_, kTextEndFace, LongToText(bar_.FaceCount)));
      } while (end_face <= run.StartFace || end_face > bar_.FaceCount);
      run.Span = end_face - run.StartFace;
      results_.PassTable[run.pass] = {run.StartFace, run.Span};
      return;
    }
    run.StartFace = results_.PassTable[run.pass].StartFace;
    run.Span = results_.PassTable[run.pass].Span;
    // Later runs tell the operator to move the bar to each continuation pass's start face, or to
    // put it back for the first pass unless that pass's alignment is skipped.
    if (run.ContinuationPass) {
      if (dcc_) commands_.SendCommand("MN");
      commands_.MessageCommand(Text1(program_, kTextMoveBarTo, LongToText(run.StartFace)));
    } else if (!orientation_.SkipRealignment) {
      if (dcc_) commands_.SendCommand("MN");
      commands_.MessageCommand(Text(program_, kTextBarBack));
    }
  }

  // Measures the faces of the pass; returns the last face measured.
  std::int32_t MeasurePass(RunState& run) {
    if (dcc_) commands_.SendCommand("BO 10;OD 10");
    // Alignment is skipped only in later runs while SkipRealignment is still set, that is, when
    // the table row set it and the first run had one pass.
    if (!orientation_.SkipRealignment || run.first_run) {
      // Touched while the frame of the pass before is still active: a bar
      // moved as asked has its new start face where that pass's last face
      // stood.
      const double start = AlignBar(program_, measurement_, run.StartFace);
      if (run.ContinuationPass) {
        results_.BarPositions.push_back(
            {results_.CurrentRun, run.pass, run.StartFace, run.LastCoordinate, start});
        // Example: the previous pass ended at 127.000 and the moved bar's start face is touched at
        // 127.012. The frame shift grows by 0.012, and the bar position entry keeps both values.
        run.FrameShift += start - run.LastCoordinate;
      } else if (!run.first_run) {
        // Back in the first position, the start face stands where it stood
        // in the first pass (at 0), less what the moves of the run before
        // shifted the frame by.
        results_.BarPositions.push_back(
            {results_.CurrentRun, run.pass, run.StartFace, -previous_frame_shift_, start});
      }
    }
    // Recalls the frame STARTSTEP set by AlignBar, also when alignment was skipped and the frame
    // is the one an earlier run set.
    commands_.SendCommand("RF STARTSTEP;ES");
    if (dcc_) commands_.SendCommand("BO 6");

    if (dcc_) {
      Approach(orientation_.FaceApproachOffset);
    } else {
      Show(program_,
           Text1(program_,
                 run.ContinuationPass ? kTextTouchContinuedStartThrice : kTextTouchStartThrice,
                 LongToText(run.StartFace)));
    }
    TouchFaceThreeTimes(program_, measurement_);
    if (dcc_) {
      commands_.SendCommand(orientation_.RetractCommand);
    } else {
      Show(program_, "");
    }
    commands_.SendCommand("ES");
    // Offsets by the previous pass's last coordinate, which is 0 in a first pass, so a
    // continuation pass's coordinates carry on from it. The direction comes from the orientation's
    // command text, hence only the magnitude here.
    commands_.SendCommand(orientation_.OffsetCommand + NumToText(std::fabs(run.LastCoordinate)));
    // A continuation pass starts on the previous pass's last face, which
    // is recorded already.
    if (!run.ContinuationPass) RecordPoint(program_, measurement_);

    const std::int32_t step = measurement_.setup.StepIncrement;
    const std::int32_t end_face = run.StartFace + run.Span;
    std::int32_t last_face = run.StartFace;
    // Faces advance by StepIncrement. Example: start 0, span 5, step 2 measures faces 2 and 4,
    // never reaches 5, and returns 4.
    for (std::int32_t face = run.StartFace + step; face <= end_face; face += step) {
      set_s(row_, kNominal,
            s(row_, kNominal) + bar_.FacePositions[face] - bar_.FacePositions[face - step]);
      // The pass's last face is approached by whole steps and touched three times; the other faces
      // get one touch each.
      if (end_face - face < step) {
        if (dcc_) {
          Approach(s(row_, kCoordinate) + step * orientation_.StepApproachDistance +
                   orientation_.FaceApproachOffset);
        } else {
          Show(program_, "");
          Show(program_, Text1(program_, kTextTouchFaceThrice, LongToText(face)));
        }
        TouchFaceThreeTimes(program_, measurement_);
      } else if (dcc_) {
        Approach(s(row_, kCoordinate) +
                 (bar_.FacePositions[face + 1] - bar_.FacePositions[face - step + 1]) +
                 orientation_.FaceApproachOffset);
        commands_.SendCommand(orientation_.FaceTouchCommand);
      } else {
        Show(program_, "");
        Show(program_, Text1(program_, kTextTouchFaceOnce, LongToText(face)));
        commands_.SendCommand("QU");
      }
      if (dcc_) commands_.SendCommand(orientation_.RetractCommand);
      RecordPoint(program_, measurement_);
      last_face = face;
    }
    return last_face;
  }

  // After a pass: true to go on with a further pass of this run.
  bool FurtherPass(RunState& run, std::int32_t last_face) {
    // Later runs stop where the first run wrote the Span 0 end mark.
    if (!run.first_run) {
      if (results_.PassTable[run.pass + 1].Span == 0) return false;
      run.LastCoordinate = s(row_, kCoordinate);
      run.ContinuationPass = true;
      ++run.pass;
      return true;
    }
    Show(program_, "");
    std::string answer = commands_.AskYesNo(Text(program_, kTextFurtherPass));
    bool warn = false;
    // On a no with ten or fewer points, the operator is warned that eleven are needed and asked
    // again. With 8 points, the message gives 7 intervals.
    if (answer == "N" && results_.ResultCount <= 10) {
      warn = true;
      const std::string warning = Text(program_, kTextWarning);
      commands_.SendCommand("PM @**** " + warning + " **** " + warning + "@");
      commands_.MessageCommand(Text(program_, kTextFewPoints));
      commands_.MessageCommand(Text(program_, kTextNeedElevenPoints));
      commands_.MessageCommand(
          Text1(program_, kTextIntervalsSoFar, LongToText(results_.ResultCount - 1)));
      Show(program_, "");
      answer = commands_.AskYesNo(Text(program_, kTextFurtherPassAfterAll));
    }
    // A yes that could overrun the pass or point tables is turned into a no.
    if (answer == "Y" && !FurtherPassFits(run.pass, results_.ResultCount, bar_.FaceCount,
                                          measurement_.setup.StepIncrement)) {
      Show(program_, Text(program_, kTextPassLimit));
      answer = "N";
    }
    if (answer != "Y") {
      // This end mark is where RecordedFaces, the record and later runs stop.
      results_.PassTable[run.pass + 1].Span = 0;
      ShowPassSummary(program_, run.StartFace, last_face, false);
      return false;
    }
    run.LastCoordinate = s(row_, kCoordinate);
    if (dcc_) commands_.SendCommand("MN");
    Show(program_, Text1(program_, kTextMoveBarToward, orientation_.ContinueDirectionText));
    ShowPassSummary(program_, run.StartFace, last_face, warn);
    run.ContinuationPass = true;
    orientation_.SkipRealignment = false;  // every pass of every later run is aligned again
    ++run.pass;
    return true;
  }

  Program& program_;
  host::Commands& commands_;
  MeasurementState& measurement_;
  BarOrientation& orientation_;
  LinearityResults& results_;
  const StepBarData& bar_;
  const std::string& axis_;
  const int row_;
  const bool dcc_;
  double previous_frame_shift_ = 0;  // the FrameShift of the run before
};

}  // namespace

// Checks the worst case another pass could add, a whole bar of FaceCount / step faces. With 30
// points, 40 faces and step 2, it needs 30 + 20 = 50 ≤ kMaxPoints, and fewer passes than
// kMaxPasses.
bool FurtherPassFits(std::int32_t passes, std::int32_t points, std::int32_t face_count,
                     std::int32_t step_increment) {
  return passes < LinearityResults::kMaxPasses &&
         points + face_count / step_increment <= LinearityResults::kMaxPoints;
}

// Averages three touches for each coordinate row and writes the means back into column 0, so later
// reads see the mean. For example, 10.001, 10.003 and 10.002 give 10.002. DCC machines touch with
// the orientation's face command; others send QU.
void TouchFaceThreeTimes(Program& program, const MeasurementState& m) {
  host::Commands& c = program.commands;
  double sum[kLastRow + 1] = {};
  for (int touch = 0; touch < 3; ++touch) {
    c.SendCommand(program.machine.bDccMachine ? m.orientation.FaceTouchCommand : "QU");
    for (int row = kFirstRow; row <= kLastRow; ++row) sum[row] += c.data().s(row, kCoordinate);
  }
  for (int row = kFirstRow; row <= kLastRow; ++row) c.data().set_s(row, kCoordinate, sum[row] / 3);
}

void RecordPoint(Program& program, const MeasurementState& m) {
  host::DataObject& data = program.commands.data();
  const int row = m.setup.AxisRow;
  // The deviation is coordinate minus nominal, turned along the bar: 50.805 against 50.800 with
  // DirectionSign -1 gives -0.005 mm.
  data.set_s(row, kDeviation,
             (data.s(row, kCoordinate) - data.s(row, kNominal)) * m.setup.DirectionSign);
  const double deviation = data.s(row, kDeviation);
  // The report line is written even when Results is full; only the storing is skipped.
  ReportPointLine(program, m.setup, data.s(row, kCoordinate), data.s(row, kNominal), deviation);
  LinearityResults& r = program.linearity;
  if (r.ResultCount >= LinearityResults::kMaxPoints)
    return;  // the pass checks keep this from happening
  ++r.ResultCount;
  r.Results[r.ResultCount][r.CurrentRun] = deviation;
}

void MeasureRuns(Program& program, MeasurementState& m) { Runs(program, m).Run(); }

}  // namespace quillon::axis_measurement
