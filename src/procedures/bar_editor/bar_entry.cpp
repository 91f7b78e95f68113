#include "procedures/bar_editor/bar_entry.h"

#include <array>
#include <cmath>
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

constexpr std::int32_t kTextFaceOffNominal = 164401;
constexpr std::int32_t kTextFaceNotIncreasing = 164402;

// Asks the certified position of `face`. A certified position differs from
// the face's nominal place (face number times the pitch) by micrometres, so
// one more than a quarter pitch away, or not beyond the face before it, is
// a typing error: it is refused with the reason and asked again, before it
// can spoil every measurement made with the file. (Within their windows the
// faces always increase; the order matters against a face of an older file
// that lies out of its place, and is not asked for where no answer in the
// window could lie beyond that face.)
double AskFacePosition(Program& program, std::int32_t face) {
  const StepBarData& bar = program.step_bar;
  const std::string number = texts::LongToText(face);
  for (;;) {
    const double position = AskDataValue(program, Text1(program, kTextFacePosition, number));
    const std::string typed = texts::NumToText(position);
    const double nominal = face * bar.StepPitch;
    const double previous = bar.FacePositions[face - 1];
    const double window = bar.StepPitch / 4;
    if (std::fabs(position - nominal) > window) {
      Show(program, TextN(program, kTextFaceOffNominal, number, typed, texts::NumToText(window),
                          texts::NumToText(nominal)));
    } else if (!(position > previous) && previous < nominal + window) {
      Show(program, TextN(program, kTextFaceNotIncreasing, number, typed,
                          texts::LongToText(face - 1), texts::NumToText(previous)));
    } else {
      return position;
    }
  }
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

bool EnterNewBar(Program& program) {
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
  if (measure) return MeasureReferencePoints(program);
  TypeReferencePoints(program);
  return true;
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
