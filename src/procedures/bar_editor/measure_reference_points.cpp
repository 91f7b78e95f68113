#include <array>
#include <cstdint>
#include <string>

#include "procedures/bar_editor/editor_dialogue.h"
#include "procedures/bar_editor/reference_points.h"
#include "program/program.h"
#include "texts/number_format.h"

namespace quillon {

namespace {

constexpr std::int32_t kTextSetUp = 164055;
constexpr std::int32_t kTextStartFace = 164056;
constexpr std::int32_t kTextPlaneCorner = 164057;
constexpr std::int32_t kTextTouchPlanePoint = 164058;
constexpr std::int32_t kTextLineCorner = 164059;
constexpr std::int32_t kTextTouchLinePoint = 164060;
constexpr std::int32_t kTextLinePointWrongSide = 164406;
constexpr std::int32_t kTextLinePointNotBeyond = 164407;
constexpr std::int32_t kTextTakeLinePointAgain = 164408;

using Points = std::array<BarPoint, StepBarData::kMaxPoints + 1>;

// X and Y of the point just taken or recalled, in the current frame.
BarPoint LastPoint(Program& program) {
  return {program.commands.data().s(2, 0), program.commands.data().s(3, 0)};
}

// The line message's corner: by machine kind and maker; "" for an unknown
// maker, which gets no message.
std::string LineCorner(bool vertical, const std::string& maker) {
  if (maker == "MOORE") return vertical ? "-X,+Y" : "+X,+Z";
  if (maker == "WEBBER") return vertical ? "-X,-Y" : "+X,-Z";
  return "";
}

// Puts the points touched in frame 1 into the controller as PT1 onward and
// reads them back in the bar's frame (frame 2).
void IntoBarFrame(Program& program, std::int32_t count, const Points& touched, Points& stored) {
  host::Commands& commands = program.commands;
  commands.SendCommand("RR 1");
  for (std::int32_t j = 1; j <= count; ++j) {
    commands.SendCommand("ST " + texts::NumToText(touched[j].X) + "," +
                         texts::NumToText(touched[j].Y) + ",0;SF PT" + texts::LongToText(j));
  }
  commands.SendCommand("RR 2");
  for (std::int32_t j = 1; j <= count; ++j) {
    commands.SendCommand("RF PT" + texts::LongToText(j));
    stored[j] = LastPoint(program);
  }
}

}  // namespace

bool MeasureReferencePoints(Program& program) {
  host::Commands& commands = program.commands;
  StepBarData& bar = program.step_bar;
  const bool vertical = program.machine.bVerticalMachine;
  const bool moore = bar.BarMaker == "MOORE";
  const bool webber = bar.BarMaker == "WEBBER";

  commands.MessageCommand(quillon::TextN(
      program, kTextSetUp, "X", vertical ? "-X -> +X" : "+X -> -X", vertical ? "+Z" : "+Y"));
  commands.SendCommand(vertical ? "XY" : "YZ;MO -90;XY;MO 180");
  if (moore) {
    // Face 0 is the origin of a MOORE bar's frame.
    quillon::Show(program, quillon::Text1(program, kTextStartFace, "0"));
    commands.SendCommand("QU;MV PR,0,0;ES;SR 1");
    quillon::Show(program, "");
    commands.SendCommand("PM;PM;PM;PM;PM");
  }
  commands.MessageCommand(quillon::Text1(program, kTextPlaneCorner, vertical ? "-X,+Y" : "+X,+Z"));
  commands.SendCommand("CB");

  Points plane{};
  for (std::int32_t j = 1; j <= bar.PlanePointCount; ++j) {
    quillon::Show(program, quillon::Text1(program, kTextTouchPlanePoint, texts::LongToText(j)));
    // A WEBBER bar's frame starts at its plane point 1.
    commands.SendCommand(webber && j == 1 ? "QU;ES;SR 1;CB;BM" : "QU;BM");
    plane[j] = LastPoint(program);
    quillon::Show(program, "");
  }
  commands.SendCommand("BP OFF;SF LEVPLN");

  const std::string corner = LineCorner(vertical, bar.BarMaker);
  if (!corner.empty()) commands.MessageCommand(quillon::Text1(program, kTextLineCorner, corner));
  commands.SendCommand("CB");

  // A line point on the wrong side of the bar, or not beyond line point 1
  // along it, is taken again; only an accepted point goes into the buffer.
  // The operator is told why, and may go back to the menu instead: a bar
  // set up wrongly would refuse the point forever.
  Points line{};
  double first_x = 0;
  for (std::int32_t j = 1; j <= bar.LinePointCount;) {
    const std::string number = texts::LongToText(j);
    quillon::Show(program, quillon::Text1(program, kTextTouchLinePoint, number));
    commands.SendCommand("QU");
    const BarPoint taken = LastPoint(program);
    std::int32_t refusal = 0;
    if ((moore && taken.Y <= 0) || (webber && taken.Y >= 0)) {
      refusal = kTextLinePointWrongSide;
    } else if (j > 1 && !(taken.X > first_x)) {
      refusal = kTextLinePointNotBeyond;
    }
    if (refusal != 0) {
      quillon::Show(program, quillon::Text1(program, refusal, number));
      if (!bar_editor::AskYes(program, quillon::Text1(program, kTextTakeLinePointAgain, number)))
        return false;
      continue;
    }
    if (j == 1) first_x = taken.X;
    commands.SendCommand("BM");
    line[j] = LastPoint(program);
    quillon::Show(program, "");
    ++j;
  }
  commands.SendCommand("B2 OFF;SF OFFLN;NO");

  // The bar's frame: levelled on the plane, oriented along the line.
  if (vertical) {
    commands.SendCommand("XY;RF LEVPLN;LV Z;RF OFFLN;EO");
  } else {
    commands.SendCommand("ZX;RF LEVPLN;LV Y;RF OFFLN;EO;MO -90");
    commands.SendCommand("YZ;MO -90;XY");
  }
  commands.SendCommand("DF;SR 2");

  IntoBarFrame(program, bar.PlanePointCount, plane, bar.PlanePoints);
  IntoBarFrame(program, bar.LinePointCount, line, bar.LinePoints);
  return true;
}

}  // namespace quillon
