#include "procedures/compensation/update_compensation.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "common/text.h"
#include "procedures/compensation/correction_record.h"
#include "program/dialogue.h"
#include "program/program.h"
#include "texts/number_format.h"
#include "texts/number_syntax.h"

namespace quillon {

namespace {

// Operator texts of the compensation update.
constexpr std::int32_t kTextFiveValues = 164125;
constexpr std::int32_t kTextTableHeading = 164126;
constexpr std::int32_t kTextEnterNew = 164127;
constexpr std::int32_t kTextFollowY = 164128;
constexpr std::int32_t kTextNewX = 164129;  // 164130 Y, 164131 Z
constexpr std::int32_t kTextNothingEntered = 164132;
constexpr std::int32_t kTextWriting = 164133;
constexpr std::int32_t kTextWritten[] = {164134, 164135, 164136};
constexpr std::int32_t kTextOptionB68 = 164137;
constexpr std::int32_t kTextRestartWait = 164138;
constexpr std::int32_t kTextFinished = 164139;
constexpr std::int32_t kTextDcc[] = {164140, 164141};
constexpr std::int32_t kTextYZero = 164160;
constexpr std::int32_t kTextMissing = 164161;
constexpr std::int32_t kTextFourth = 164162;
constexpr std::int32_t kTextFifth = 164163;
constexpr std::int32_t kTextNotWritten = 164450;
constexpr std::int32_t kTextNotANumber = 164164;

constexpr char kHeading[] = "      X                Y                Z";
constexpr char kValuePattern[] = "#0.0000000000";
const std::string kGap(5, ' ');
const std::string kIndent(18, ' ');  // under the Y column
constexpr std::int16_t kSecondsAfterWrite = 5;
// Asked of the host before the write: Null (a host that does not know the
// property) or "YES" means the record can be written; any other answer is
// the reason why it cannot.
constexpr char kCorrectionWriteProperty[] = "CORRECTIONWRITE";

class CompensationUpdate {
 public:
  explicit CompensationUpdate(Program& program)
      : program_(program),
        commands_(program.commands),
        separator_(program.platform.DecimalSeparator()) {}

  void Run() {
    const bool five_values = commands_.AskYesNo(Text(program_, kTextFiveValues)) == "Y";
    commands_.SendCommand("#>RB2");
    const CorrectionValues current =
        ReadCorrectionReply(commands_.data().S0d(), five_values ? 5 : 3);
    ReportTable(current);

    if (commands_.AskYesNo(Text(program_, kTextEnterNew)) != "Y") return;
    if (five_values) Show(program_, Text(program_, kTextFollowY));
    std::optional<double> answers[3];
    for (int i = 0; i < 3; ++i) answers[i] = AskNewValue(kTextNewX + i, current.value[i]);
    if (!answers[0] && !answers[1] && !answers[2])
      return Show(program_, Text(program_, kTextNothingEntered));

    const CorrectionValues next = NewValues(current, answers);
    const std::string missing = MissingValues(next);
    if (!missing.empty()) return Show(program_, Text1(program_, kTextMissing, missing));
    Write(next);
  }

 private:
  std::string Field(double value) const {
    return texts::FormatField(value, kValuePattern, separator_);
  }

  void ReportTable(const CorrectionValues& v) {
    commands_.ReportLine(Text(program_, kTextTableHeading), 1);
    commands_.ReportLine("", 1);
    commands_.ReportLine(kHeading, 1);
    commands_.ReportLine(Field(v.value[0]) + kGap + Field(v.value[1]) + kGap + Field(v.value[2]),
                         1);
    for (std::size_t i = 3; i < v.count; ++i) commands_.ReportLine(kIndent + Field(v.value[i]), 1);
    commands_.ReportLine("", 1);
  }

  // The operator's new value; nullopt for an empty answer (keep the value).
  // An answer that is not a number, or too large for one, is explained and
  // asked again: it never stands for 0 in the controller's record.
  std::optional<double> AskNewValue(std::int32_t text_id, double current) {
    const std::string prompt = Text1(program_, text_id, Field(current));
    for (;;) {
      const std::string answer = common::TrimTrailing(commands_.AskString(prompt));
      if (answer.empty()) return std::nullopt;
      if (const auto value = RealValue(answer)) return value;
      Show(program_, Text(program_, kTextNotANumber));
    }
  }

  // The values to write: the entries replace X, Y and Z; the fourth and
  // fifth values follow a new Y value in proportion to the Y value read.
  // With a Y value of 0 read there is no proportion: they stay as read.
  CorrectionValues NewValues(const CorrectionValues& current,
                             const std::optional<double> (&answers)[3]) {
    CorrectionValues next = current;
    for (int i = 0; i < 3; ++i) {
      if (!answers[i]) continue;
      next.value[i] = *answers[i];
      next.known[i] = true;
    }
    if (current.count == 5 && answers[1]) {
      const double ratio = *answers[1] / current.value[1];
      if (current.value[1] == 0 || !std::isfinite(ratio) ||
          !std::isfinite(current.value[3] * ratio) || !std::isfinite(current.value[4] * ratio)) {
        Show(program_, Text(program_, kTextYZero));
      } else {
        next.value[3] = current.value[3] * ratio;
        next.value[4] = current.value[4] * ratio;
      }
    }
    return next;
  }

  // The names of the values the write would carry that were neither read
  // nor entered, separated by ", "; "" when there are none.
  std::string MissingValues(const CorrectionValues& v) {
    const std::string names[] = {"X", "Y", "Z", Text(program_, kTextFourth),
                                 Text(program_, kTextFifth)};
    std::string missing;
    for (std::size_t i = 0; i < v.count; ++i)
      if (!v.known[i]) missing += (missing.empty() ? "" : ", ") + names[i];
    return missing;
  }

  void Write(const CorrectionValues& next) {
    // A host whose machine cannot take the record (a machine reached over a
    // link without that command) says why; nothing is posted then, and the
    // operator is told plainly that nothing was written.
    if (const auto why = program_.link.gContext->MachineProperty(kCorrectionWriteProperty);
        why && *why != "YES") {
      Show(program_, Text(program_, kTextNotWritten));
      Show(program_, *why);
      return;
    }
    Show(program_, Text(program_, kTextWriting));
    // The write alone runs with error halt on; every later post runs with
    // it off.
    commands_.SendCommand("ER YES");
    commands_.SendCommand(CorrectionWriteCommand(next));
    commands_.SendCommand("ER NO");
    commands_.WaitSeconds(kSecondsAfterWrite);

    Show(program_, "");
    for (std::int32_t id : kTextWritten) {
      Show(program_, Text(program_, id));
      Show(program_, "");
    }
    if (program_.machine.bDccMachine) {
      Show(program_, Text(program_, kTextDcc[0]));
      Show(program_, Text(program_, kTextDcc[1]));
      Show(program_, "");
    }
    if (program_.machine.bOptionB68) {
      Show(program_, Text(program_, kTextOptionB68));
      Show(program_, "");
    }
    commands_.SendCommand("IS");
    commands_.SendCommand("OW @" + Text(program_, kTextRestartWait) + "@");
    commands_.SendCommand("ZZ");
    commands_.SendCommand("ME");
    Show(program_, "");
    Show(program_, Text(program_, kTextFinished));
  }

  Program& program_;
  host::Commands& commands_;
  char separator_;
};

}  // namespace

void UpdateCompensation(Program& program) { CompensationUpdate(program).Run(); }

}  // namespace quillon
