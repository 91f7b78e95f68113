// Main: start-up transcript, machine identification, summary, menu and exit.
#include "main/main_sequence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "main/machine_identification.h"
#include "platform/hive/hive_registry.h"
#include "program_fixture.h"

namespace quillon {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using testing::Shown;

// Replies of a motor-driven QVX controller of vertical model "A 1234".
std::map<std::string, std::string> QvxReplies() {
  // The recording host answers each controller command with the reply mapped to it here.
  return {{"#%B6", "%1"},
          {"#%B68,2", "00"},
          {"#>RB7", "RB7:QVX-3"},
          {"#%B88", "01"},
          {"#>RE12", "= A 1234  "}};
}

class MainTest : public testing::ProgramTest {
 protected:
  // Gives the lines from the first match of `first` to the end, or an empty vector when `first`
  // never appears.
  std::vector<std::string> LinesFrom(const std::string& first) const {
    const auto lines = Lines();
    const auto at = std::find(lines.begin(), lines.end(), first);
    return {at, lines.end()};
  }
  // Counts only exact, whole-line matches.
  long Count(const std::string& line) const {
    const auto lines = Lines();
    return std::count(lines.begin(), lines.end(), line);
  }
};

// The one menu answer "5" ends the run at once. Identification sends its commands in a fixed order
// and asks "#>RE12" twice. On a motor-driven machine "MN" is sent just before the closing text,
// and the host gets AgentComplete once. The string table is no longer active at the end.
TEST_F(MainTest, StartsUpIdentifiesSummarisesAndLeavesFromTheMenu) {
  host->controller_replies = QvxReplies();
  fake.input_box_answers = {"5"};

  EXPECT_EQ(RunMain(), 0);

  EXPECT_THAT(
      Lines(),
      ElementsAre(Shown("LINEARITY CHECK 6.50  (010904)"), Shown(""), "IL", "ME",
                  Shown("Identifying the machine"), Shown(""), "#%B6",
                  Shown("Controller: answering"), "#%B68,2", "#>RB7", "#>RA11", "#>RA12", "#>RA17",
                  "#>RE16", "#>RB6", "#>RB8", "#>RB10", "#%B88", "#>RE12", "#>RE12",
                  Shown("Machine kind: vertical"), Shown("Motor-driven: yes"),
                  Shown("QVX controller: yes"), Shown("Option B68: no"), Shown("Model: A 1234"),
                  "ME", Shown(""), Shown("1 Measure axis"), Shown("2 Probe head"),
                  Shown("3 Compensation"), Shown("4 Step bar data"), Shown("5 End"), Shown(""),
                  Shown("Choice (1/2/3/4/5): 5"), "MN", Shown("End of linearity check")));
  EXPECT_EQ(host->agent_complete_calls, 1);
  EXPECT_EQ(program.strings.active(), false);
  // The menu prompt: the local dialog with its title and "1" preset.
  ASSERT_EQ(fake.input_boxes.size(), 1u);
  EXPECT_EQ(fake.input_boxes[0].prompt, "Choice (1/2/3/4/5)");
  EXPECT_EQ(fake.input_boxes[0].title, "Linearity");
  EXPECT_EQ(fake.input_boxes[0].preset, "1");
}

// Each case names the flags it expects set and the questions it expects
// asked; the others it expects clear and not asked.
struct IdentificationCase {
  // Used by the instantiation below as the test's name.
  const char* name = "";
  std::map<std::string, std::string> replies = {};
  // Each answer is taken in order by the question it belongs to.
  std::deque<std::string> operator_answers = {};  // "~2" model, then "~5" kind
  bool vertical = false, horizontal = false, dcc = false, manual = false, qvx = false, b68 = false,
       prs = false;
  std::string model = "";
  bool asks_model = false, asks_kind = false;
};

class IdentificationTest : public MainTest,
                           public ::testing::WithParamInterface<IdentificationCase> {};

// An empty answer queue at the end proves every expected question was asked, and "MN" is sent
// exactly when the machine is motor-driven.
TEST_P(IdentificationTest, SetsTheCapabilityFlags) {
  const IdentificationCase& c = GetParam();
  host->controller_replies = c.replies;
  host->prompt_answers = c.operator_answers;
  fake.input_box_answers = {"5"};

  RunMain();

  const MachineFlags& m = program.machine;
  EXPECT_EQ(m.bVerticalMachine, c.vertical);
  EXPECT_EQ(m.bHorizontalMachine, c.horizontal);
  EXPECT_EQ(m.bDccMachine, c.dcc);
  EXPECT_EQ(m.bManualMachine, c.manual);
  EXPECT_EQ(m.bQvxController, c.qvx);
  EXPECT_EQ(m.bOptionB68, c.b68);
  EXPECT_EQ(m.bModelPRS, c.prs);
  EXPECT_EQ(m.sMachineModel, c.model);
  EXPECT_EQ(Count("~2@Machine model@"), c.asks_model ? 1 : 0);
  EXPECT_EQ(Count("~5@Vertical machine@"), c.asks_kind ? 1 : 0);
  EXPECT_TRUE(host->prompt_answers.empty());
  EXPECT_EQ(Count("MN"), c.dcc ? 1 : 0);
}

// Takes the map by value, so the base map stays unchanged and only one reply is overridden.
std::map<std::string, std::string> With(std::map<std::string, std::string> replies,
                                        const std::string& command, const std::string& reply) {
  replies[command] = reply;
  return replies;
}

// The model comes from the "#>RE12" reply with its first character dropped and the rest trimmed:
// "= A 1234  " becomes "A 1234" and "xE" becomes "E". Its first letter then picks the kind, A for
// vertical and H or E for horizontal, and any other letter asks the operator. A "#%B68,2" reply of
// "00" leaves B68 clear, while "01" sets it.
INSTANTIATE_TEST_SUITE_P(
    Replies, IdentificationTest,
    ::testing::Values(IdentificationCase{.name = "QvxVertical",
                                         .replies = QvxReplies(),
                                         .vertical = true,
                                         .dcc = true,
                                         .qvx = true,
                                         .model = "A 1234"},
                      IdentificationCase{.name = "QvxHorizontalLetterH",
                                         .replies = With(QvxReplies(), "#>RE12", " H77"),
                                         .horizontal = true,
                                         .dcc = true,
                                         .qvx = true,
                                         .model = "H77"},
                      IdentificationCase{.name = "QvxHorizontalLetterE",
                                         .replies = With(QvxReplies(), "#>RE12", "xE"),
                                         .horizontal = true,
                                         .dcc = true,
                                         .qvx = true,
                                         .model = "E"},
                      // P is in neither list: the operator is asked, and P marks a PRS model.
                      IdentificationCase{.name = "QvxModelP",
                                         .replies = With(QvxReplies(), "#>RE12", " P 9 "),
                                         .operator_answers = {"Y"},
                                         .vertical = true,
                                         .dcc = true,
                                         .qvx = true,
                                         .prs = true,
                                         .model = "P 9",
                                         .asks_kind = true},
                      // Letters compare case-sensitively, and only "Y" is yes.
                      IdentificationCase{.name = "QvxLowerCaseLetter",
                                         .replies = With(QvxReplies(), "#>RE12", " a1"),
                                         .operator_answers = {"y"},
                                         .horizontal = true,
                                         .dcc = true,
                                         .qvx = true,
                                         .model = "a1",
                                         .asks_kind = true},
                      // Outside the QVX family the operator names the model and the kind;
                      // the PRS mark still comes from the first "#>RE12" reply.
                      IdentificationCase{.name = "NotQvx",
                                         .replies = With(With(QvxReplies(), "#>RB7", "RB7:ABC-1"),
                                                         "#>RE12", " S500"),
                                         .operator_answers = {"Model X   ", "Y"},
                                         .vertical = true,
                                         .dcc = true,
                                         .prs = true,
                                         .model = "Model X",
                                         .asks_model = true,
                                         .asks_kind = true},
                      // Short replies compare unequal: no QVX, a manual machine, and B68
                      // set because its second character is not "0".
                      IdentificationCase{.name = "ShortReplies",
                                         .replies = {{"#%B6", "%"},
                                                     {"#%B68,2", ""},
                                                     {"#>RB7", "QVX"},
                                                     {"#%B88", "1"},
                                                     {"#>RE12", ""}},
                                         .operator_answers = {"", "N"},
                                         .horizontal = true,
                                         .manual = true,
                                         .b68 = true,
                                         .asks_model = true,
                                         .asks_kind = true},
                      IdentificationCase{.name = "OptionB68",
                                         .replies = With(QvxReplies(), "#%B68,2", "01"),
                                         .vertical = true,
                                         .dcc = true,
                                         .qvx = true,
                                         .b68 = true,
                                         .model = "A 1234"}),
    [](const auto& info) { return std::string(info.param.name); });

// The operator's "N" to the kind question makes the machine horizontal, and the model comes from
// the first answer, "CMM 7". The "#%B68,2" reply "10" has "0" second, so B68 stays clear.
TEST_F(MainTest, SummaryShowsTheNegativeValuesOfAManualHorizontalMachine) {
  host->controller_replies = {
      {"#%B6", "%"}, {"#%B68,2", "10"}, {"#>RB7", "...."}, {"#%B88", "00"}, {"#>RE12", "."}};
  host->prompt_answers = {"CMM 7", "N"};
  fake.input_box_answers = {"5"};
  RunMain();
  // Takes the five summary lines that start at the kind line.
  const auto lines = LinesFrom(Shown("Machine kind: horizontal"));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_THAT(
      std::vector<std::string>(lines.begin(), lines.begin() + 5),
      ElementsAre(Shown("Machine kind: horizontal"), Shown("Motor-driven: no"),
                  Shown("QVX controller: no"), Shown("Option B68: no"), Shown("Model: CMM 7")));
}

// A "?" reply shows the controller as not answering and waits for ENTER with the "~2" form. The
// empty answer then goes straight to the closing text, and no menu is shown.
TEST_F(MainTest, AControllerThatDoesNotAnswerEndsTheProgramAfterTheOperatorHasRead) {
  host->controller_replies = {{"#%B6", "?"}};
  host->prompt_answers = {""};
  EXPECT_EQ(RunMain(), 0);
  EXPECT_THAT(LinesFrom("#%B6"), ElementsAre("#%B6", Shown("Controller: not answering"),
                                             "~2@Press ENTER@", Shown("End of linearity check")));
  EXPECT_TRUE(fake.input_boxes.empty());
}

// A library whose first text is not the expected header line counts as the wrong table. The run
// ends with kExitFailure and shows only the error line, yet the host still gets AgentComplete.
TEST_F(MainTest, AWrongStringTableEndsTheProgramWithoutTheClosingText) {
  fake.AddLibrary(fake.app_folder + "/ENU164000.DLL", {{164001, "SOME OTHER TABLE"}});
  EXPECT_EQ(RunMain(), host::kExitFailure);
  EXPECT_THAT(Lines(), ElementsAre(Shown("Error loading String Table")));
  EXPECT_FALSE(program.strings.active());
  EXPECT_EQ(host->agent_complete_calls, 1);
}

// An empty registry and a folder with no library fail the same way as a wrong table.
TEST_F(MainTest, AMissingStringTableEndsTheProgramTheSameWay) {
  platform::HiveRegistry registry("");
  fake.installed_registry = &registry;
  fake.app_folder = "/nowhere";
  EXPECT_EQ(RunMain(), host::kExitFailure);
  EXPECT_THAT(Lines(), ElementsAre(Shown("Error loading String Table")));
}

// "  1 " and " 5" are trimmed and accepted. "6", 81 ones and "x" are each refused and asked again
// without the menu being shown again. That is eight input boxes but five menus: the first one plus
// one after each of choices 1 to 4. Only accepted choices are echoed.
TEST_F(MainTest, MenuTakesTrimmedAnswersAsksAgainForOthersAndRunsEachChoice) {
  host->controller_replies = QvxReplies();
  fake.input_box_answers = {"  1 ", "2", "3", "4", "6", std::string(81, '1'), "x", " 5"};
  // Choice 1: the measurement's file selection is cancelled. Choice 2: no
  // head rotation, no calibration. Choice 3: three values, no new ones.
  // Choice 4: a new bar, then its file dialog is cancelled.
  host->prompt_answers = {"N", "N", "N", "N", "N"};
  fake.file_dialog_answers = {"", ""};
  RunMain();
  // Each choice returned to the menu: the menu was shown five times.
  EXPECT_EQ(Count("~1@1 Measure axis@"), 5);
  EXPECT_EQ(fake.input_boxes.size(), 8u);
  EXPECT_EQ(Count("~1@Choice (1/2/3/4/5): 1@"), 1);
  EXPECT_EQ(Count("~1@Choice (1/2/3/4/5): 6@"), 0);  // not a choice: asked again
  EXPECT_EQ(Count("~1@Choice (1/2/3/4/5): 5@"), 1);
  EXPECT_EQ(Lines().back(), Shown("End of linearity check"));
}

// A "#%B88" reply of "00" makes the machine not motor-driven, so the empty answer (a cancel) ends
// the run without "MN", yet the closing text and AgentComplete still follow.
TEST_F(MainTest, CancelAtTheMenuEndsTheProgramWithoutMnOnAManualMachine) {
  host->controller_replies = With(QvxReplies(), "#%B88", "00");
  fake.input_box_answers = {""};
  EXPECT_EQ(RunMain(), 0);
  EXPECT_THAT(Lines(), Not(Contains("MN")));
  EXPECT_EQ(Lines().back(), Shown("End of linearity check"));
  EXPECT_EQ(host->agent_complete_calls, 1);
}

}  // namespace
}  // namespace quillon
