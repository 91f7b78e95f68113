/*
 * Writes the step bar record to the report as the maker, the face positions, the plane point table
 * and the line point table, separated by blank lines. Every line goes through ReportLine with 1 as
 * its second argument. Both listing loops start at index 1 and are capped at the maximum counts,
 * so a count above them lists no more.
 */
#include "procedures/bar_editor/list_step_bar_data.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "procedures/bar_editor/editor_dialogue.h"
#include "program/program.h"
#include "texts/number_format.h"

namespace quillon {

namespace {

constexpr std::int32_t kTextMaker = 164093;
constexpr std::int32_t kTextFaces = 164094;
constexpr std::int32_t kTextFace = 164095;
constexpr std::int32_t kTextPlanePoints = 164096;
constexpr std::int32_t kTextPointHeading = 164097;
constexpr std::int32_t kTextLinePoints = 164098;

void Blank(Program& program, int count) {
  for (int i = 0; i < count; ++i) program.commands.ReportLine("", 1);
}

void PointTable(Program& program, std::int32_t count,
                const std::array<BarPoint, StepBarData::kMaxPoints + 1>& points) {
  program.commands.ReportLine(quillon::Text(program, kTextPointHeading), 1);
  // Slot 0 of the kMaxPoints + 1 entries is never listed, and a count above kMaxPoints is capped
  // to stay inside the array.
  for (std::int32_t i = 1; i <= std::min(count, StepBarData::kMaxPoints); ++i) {
    program.commands.ReportLine(texts::FormatFieldLong(i, "##0") + "  " +
                                    bar_editor::Field(program, points[i].X, "####0.000") + "   " +
                                    bar_editor::Field(program, points[i].Y, "####0.000"),
                                1);
  }
}

}  // namespace

void ListStepBarData(Program& program) {
  const StepBarData& bar = program.step_bar;
  auto report = [&](const std::string& line) { program.commands.ReportLine(line, 1); };
  Blank(program, 3);
  report(quillon::Text(program, kTextMaker) + ": " + bar.BarMaker);
  Blank(program, 2);
  report(quillon::Text(program, kTextFaces) + ": ");
  Blank(program, 1);
  // The face number, ")" and blanks make five characters, so that the
  // position fields line up for faces 1 to 50.
  for (std::int32_t i = 1; i <= std::min(bar.FaceCount, StepBarData::kMaxFaces); ++i) {
    // Face 7 gives "7)" with three blanks and face 12 gives "12)" with two, once the padded text
    // is cut to five characters.
    const std::string number = (texts::LongToText(i) + ")       ").substr(0, 5);
    report(quillon::Text(program, kTextFace) + "(" + number +
           bar_editor::Field(program, bar.FacePositions[i], "####0.00000"));
  }
  Blank(program, 2);
  report(quillon::Text(program, kTextPlanePoints) + ":");
  Blank(program, 1);
  // The plane and line points share PointTable, so both tables get the same heading and column
  // layout.
  PointTable(program, bar.PlanePointCount, bar.PlanePoints);
  Blank(program, 2);
  report(quillon::Text(program, kTextLinePoints) + ":");
  Blank(program, 1);
  PointTable(program, bar.LinePointCount, bar.LinePoints);
  Blank(program, 3);
}

}  // namespace quillon
