#include "procedures/bar_editor/bar_entry.h"

#include <array>
#include <cstdint>
#include <string>

#include "procedures/bar_editor/editor_dialogue.h"
#include "procedures/bar_editor/reference_points.h"
#include "program/program.h"
#include "texts/number_format.h"

namespace quillon::bar_editor {

namespace {

constexpr std::int32_t kTextIsMoore = 164049;
constexpr std::int32_t kTextFaceCount = 164050;
constexpr std::int32_t kTextFacePosition = 164051;
constexpr std::int32_t kTextMeasurePoints = 164052;
constexpr std::int32_t kTextPlanePointCount = 164053;
constexpr std::int32_t kTextLinePointCount = 164054;
constexpr std::int32_t kTextFace = 164067;
constexpr std::int32_t kTextChangeFace = 164068;
constexpr std::int32_t kTextCorrectPlanePoint = 164069;
constexpr std::int32_t kTextPointNumber = 164070;
constexpr std::int32_t kTextCurrentValues = 164071;
constexpr std::int32_t kTextNewX = 164072;
constexpr std::int32_t kTextNewY = 164073;
constexpr std::int32_t kTextCorrectLinePoint = 164074;

constexpr char kPointPattern[] = "####0.000";

double AskFacePosition(Program& program, std::int32_t face) {
  return AskDataValue(program, Text1(program, kTextFacePosition, texts::LongToText(face)));
}

// Corrects points of one table by number until the operator answers no.
void CorrectPoints(Program& program, std::int32_t question, std::int32_t count,
                   std::array<BarPoint, StepBarData::kMaxPoints + 1>& points) {
  while (AskYes(program, Text(program, question))) {
    const std::int32_t k =
        AskCount(program, Text1(program, kTextPointNumber, texts::LongToText(count)), 1, count);
    Show(program, Text(program, kTextCurrentValues) +
                      ":   X = " + Field(program, points[k].X, kPointPattern) +
                      "  Y = " + Field(program, points[k].Y, kPointPattern));
    points[k].X = AskDataValue(program, Text(program, kTextNewX));
    points[k].Y = AskDataValue(program, Text(program, kTextNewY));
  }
}

}  // namespace

void EnterNewBar(Program& program) {
  StepBarData& bar = program.step_bar;
  if (AskYes(program, Text(program, kTextIsMoore))) {
    bar.BarMaker = "MOORE";
    bar.StepPitch = 25.4;
  } else {
    bar.BarMaker = "WEBBER";
    bar.StepPitch = 25;
  }
  bar.FaceCount = AskCount(program, Text(program, kTextFaceCount), 5, StepBarData::kMaxFaces);
  for (std::int32_t i = 1; i <= bar.FaceCount; ++i)
    bar.FacePositions[i] = AskFacePosition(program, i);
  const bool measure = AskYes(program, Text(program, kTextMeasurePoints));
  bar.PlanePointCount =
      AskCount(program, Text(program, kTextPlanePointCount), 3, StepBarData::kMaxPoints);
  bar.LinePointCount =
      AskCount(program, Text(program, kTextLinePointCount), 2, StepBarData::kMaxPoints);
  if (measure) {
    MeasureReferencePoints(program);
  } else {
    TypeReferencePoints(program);
  }
}

void CorrectStepBarData(Program& program) {
  StepBarData& bar = program.step_bar;
  for (std::int32_t i = 1; i <= bar.FaceCount; ++i) {
    const std::string number = texts::LongToText(i);
    program.commands.MessageCommand(Text1(program, kTextFace, number) + " = " +
                                    texts::NumToText(bar.FacePositions[i]) + " mm");
    if (AskYes(program, Text1(program, kTextChangeFace, number)))
      bar.FacePositions[i] = AskFacePosition(program, i);
  }
  CorrectPoints(program, kTextCorrectPlanePoint, bar.PlanePointCount, bar.PlanePoints);
  CorrectPoints(program, kTextCorrectLinePoint, bar.LinePointCount, bar.LinePoints);
}

}  // namespace quillon::bar_editor
