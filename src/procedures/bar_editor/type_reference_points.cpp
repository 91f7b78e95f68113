#include <cstdint>
#include <string>

#include "procedures/bar_editor/editor_dialogue.h"
#include "procedures/bar_editor/reference_points.h"
#include "program/program.h"
#include "texts/number_format.h"

namespace quillon {

namespace {

constexpr std::int32_t kTextPlaneCorner = 164057;
constexpr std::int32_t kTextLineCorner = 164059;
constexpr std::int32_t kTextMooreRule = 164061;
constexpr std::int32_t kTextWebberRule = 164062;
constexpr std::int32_t kTextPlaneCoordinate = 164063;
constexpr std::int32_t kTextLineCoordinate = 164064;

}  // namespace

void TypeReferencePoints(Program& program) {
  using bar_editor::AskDataValue;
  StepBarData& bar = program.step_bar;
  const bool moore = bar.BarMaker == "MOORE";
  const bool webber = bar.BarMaker == "WEBBER";
  if (moore) program.commands.MessageCommand(quillon::Text(program, kTextMooreRule));
  if (webber) program.commands.MessageCommand(quillon::Text(program, kTextWebberRule));
  program.commands.MessageCommand(quillon::Text1(program, kTextPlaneCorner, "-X,+Y"));

  auto positive = [](double v) { return v > 0; };
  for (std::int32_t j = 1; j <= bar.PlanePointCount; ++j) {
    quillon::Show(program, "");
    const std::string number = texts::LongToText(j);
    BarPoint& point = bar.PlanePoints[j];
    if (moore) {
      point.X = AskDataValue(program, TextN(program, kTextPlaneCoordinate, "X", number), positive);
      point.Y = AskDataValue(program, TextN(program, kTextPlaneCoordinate, "Y", number), positive);
    } else if (webber && j == 1) {
      // A WEBBER bar's plane point 1 is its origin and is not asked; a new
      // bar never keeps a point of an earlier one there.
      point = BarPoint{};
    } else if (webber) {
      point.X = AskDataValue(program, TextN(program, kTextPlaneCoordinate, "X", number));
      point.Y = AskDataValue(program, TextN(program, kTextPlaneCoordinate, "Y", number));
    }
  }

  if (moore) program.commands.MessageCommand(quillon::Text1(program, kTextLineCorner, "-X,+Y"));
  if (webber) program.commands.MessageCommand(quillon::Text1(program, kTextLineCorner, "-X,-Y"));
  for (std::int32_t j = 1; j <= bar.LinePointCount; ++j) {
    quillon::Show(program, "");
    const std::string number = texts::LongToText(j);
    BarPoint& point = bar.LinePoints[j];
    // Each X lies beyond the X of the point before it.
    const double previous_x = j >= 2 ? bar.LinePoints[j - 1].X : 0;
    point.X = AskDataValue(program, TextN(program, kTextLineCoordinate, "X", number),
                           [&](double x) { return j == 1 || x > previous_x; });
    // The side face lies on the +Y side of a MOORE bar, on the -Y side of a
    // WEBBER bar.
    point.Y =
        AskDataValue(program, TextN(program, kTextLineCoordinate, "Y", number), [&](double y) {
          return moore ? y > 0 : webber ? y < 0 : true;
        });
  }
}

}  // namespace quillon
