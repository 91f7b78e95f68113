/*
 * Aligns a step bar before an axis is measured by sending a fixed sequence of commands through
 * program.commands. AlignBar has the start face touched and keeps the reading, sets the datum and
 * the offset of that face, then takes the plane points and the line points and finally sends the
 * orientation command again. On a DCC machine the touch points stored in MeasurementState are
 * driven to; otherwise Show puts up a prompt for each point the operator takes.
 */
#include "procedures/axis_measurement/align_bar.h"

#include <cmath>
#include <string>

#include "procedures/axis_measurement/measurement_state.h"
#include "procedures/axis_measurement/measurement_texts.h"
#include "program/program.h"
#include "texts/number_format.h"

namespace quillon::axis_measurement {

using texts::LongToText;
using texts::NumToText;

namespace {

// Two points on the side face taken by the operator before the plane, for
// a WEBBER bar on a motor-driven horizontal machine measuring X or Z.
void TakeOperatorLine(Program& program, const BarOrientation& o) {
  host::Commands& c = program.commands;
  Show(program, Text1(program, kTextLinePoint, "1"));
  c.MessageCommand(Text1(program, kTextSideNextToFace, "0"));
  c.SendCommand("QU");
  Show(program, "");
  Show(program, Text1(program, kTextLinePoint, LongToText(program.step_bar.LinePointCount)));
  c.MessageCommand(Text1(program, kTextSideNextToFace, LongToText(program.step_bar.FaceCount)));
  c.SendCommand("QU;EO;" + o.OrientCommand);
  Show(program, "");
}

void TakePlanePoints(Program& program, const MeasurementState& m) {
  host::Commands& c = program.commands;
  const BarOrientation& o = m.orientation;
  const std::string& axis = m.setup.MeasureAxis;
  const bool dcc = program.machine.bDccMachine;
  const bool webber = program.step_bar.BarMaker == "WEBBER";
  for (std::int32_t i = 1; i <= program.step_bar.PlanePointCount; ++i) {
    // i runs from 1, so the touch point arrays are read at indexes 1 to PlanePointCount; on a
    // WEBBER DCC bar only the first point is taken by hand.
    if (dcc && !(webber && i == 1)) {
      const BarPoint& p = m.touch.PlaneTouchPoints[i];
      c.SendCommand("AM " + axis + NumToText(p.X) + "," + o.SecondAxis + NumToText(p.Y));
      c.SendCommand(o.PlaneTouchCommand + ";BM");
    } else if (dcc) {
      // The bar origin of a WEBBER bar is taken by the operator.
      Show(program, "");
      Show(program, Text1(program, kTextPlanePoint, "1"));
      c.MessageCommand(Text1(program, kTextPlaneHint, o.PlaneHintText));
      c.SendCommand("QU @" + Text1(program, kTextPlanePoint, "1") + "@");
      c.SendCommand("E" + axis + ";E" + o.SecondAxis + ";CB;BM");
      c.SendCommand(o.RetractCommand);
      Show(program, "");
    } else {
      // On a manual machine the plane hint appears once, before the first point.
      if (i == 1) {
        Show(program, "");
        c.MessageCommand(Text1(program, kTextPlaneHint, o.PlaneHintText));
      }
      Show(program, Text1(program, kTextPlanePoint, LongToText(i)));
      c.SendCommand("QU;BM");
      Show(program, "");
    }
  }
}

void TakeLinePoints(Program& program, const MeasurementState& m) {
  host::Commands& c = program.commands;
  const BarOrientation& o = m.orientation;
  for (std::int32_t i = 1; i <= program.step_bar.LinePointCount; ++i) {
    if (program.machine.bDccMachine) {
      const BarPoint& p = m.touch.LineTouchPoints[i];
      c.SendCommand("AM " + m.setup.MeasureAxis + NumToText(p.X) + "," + o.SecondAxis +
                    NumToText(p.Y + o.LineApproachOffset));
      c.SendCommand("AM " + o.ThirdAxis + "0");
      c.SendCommand(o.LineTouchCommand + ";BM");
    } else {
      Show(program, Text1(program, kTextLinePoint, LongToText(i)));
      c.SendCommand("QU;BM");
      Show(program, "");
    }
  }
}

}  // namespace

double AlignBar(Program& program, const MeasurementState& m, std::int32_t start_face) {
  host::Commands& c = program.commands;
  const BarOrientation& o = m.orientation;
  const StepBarData& bar = program.step_bar;
  const bool dcc = program.machine.bDccMachine;
  const std::string& axis = m.setup.MeasureAxis;

  const std::string touch_start = Text1(program, kTextTouchStartFace, LongToText(start_face));
  Show(program, touch_start);
  c.SendCommand("QU @" + touch_start + "@");
  // Read right after the start-face touch and before the datum command, from row AxisRow, column 0
  // of the command data; this is the value AlignBar returns.
  const double touched = c.data().s(m.setup.AxisRow, 0);
  c.SendCommand(o.DatumCommand + ";ES;SF STARTSTEP");
  Show(program, "");
  // The offset is the face's pitch multiple with the sign dropped: start face 3 with StepPitch
  // 25.4 gives 76.2.
  c.SendCommand(o.OffsetCommand + NumToText(std::fabs(start_face * bar.StepPitch)));
  if (bar.BarMaker == "MOORE" && dcc) {
    // The move's sign follows FaceApproachOffset: -1 when it is negative, otherwise 1.
    c.SendCommand("AM " + axis + "I" + NumToText(o.FaceApproachOffset < 0 ? -1 : 1));
    c.SendCommand(o.RetractCommand);
  }
  if (bar.BarMaker == "WEBBER" && dcc && program.machine.bHorizontalMachine &&
      (axis == "X" || axis == "Z")) {
    TakeOperatorLine(program, o);
  }
  c.SendCommand("CB");
  TakePlanePoints(program, m);
  c.SendCommand("BP OFF;" + o.LevelCommand + ";CB");
  TakeLinePoints(program, m);
  if (dcc) c.SendCommand(o.RetractCommand);
  c.SendCommand("B2;EO;" + o.OrientCommand);
  return touched;
}

}  // namespace quillon::axis_measurement
