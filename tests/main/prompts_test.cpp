// The menu prompt and the local prompt family: what they ask, what they
// accept, what they echo, and how they end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "common/app_error.h"
#include "main/local_prompts.h"
#include "main/menu_prompt.h"
#include "program_fixture.h"

namespace quillon {
namespace {

using ::testing::ElementsAre;
using testing::Reported;
using testing::Shown;

// Attach runs before each test. Asked counts the input dialogs the fake recorded; each dialog
// consumes the next entry of input_box_answers.
class PromptTest : public testing::ProgramTest {
 protected:
  void SetUp() override { Attach(); }
  std::size_t Asked() const { return fake.input_boxes.size(); }
};

// The 81-character answer is refused and asked again. The second answer is 80 characters only
// after trimming, so trimming comes before the length check. The prompt text is trimmed too, and
// the dialog title is fixed.
TEST_F(PromptTest, PromptInputTrimsAsksAgainForLongAnswersAndShowsItsDialog) {
  fake.input_box_answers = {std::string(81, 'a'), "  " + std::string(80, 'b') + "  "};
  std::string answer;
  EXPECT_EQ(PromptInput(program, "   Name?", answer, "preset"), std::string(80, 'b'));
  EXPECT_EQ(answer, std::string(80, 'b'));
  ASSERT_EQ(Asked(), 2u);
  EXPECT_EQ(fake.input_boxes[0].prompt, "Name?");
  EXPECT_EQ(fake.input_boxes[0].title, "Linearity");
  EXPECT_EQ(fake.input_boxes[0].preset, "preset");
  EXPECT_TRUE(Lines().empty());  // no echo of its own
}

// An empty answer from the box stands for Cancel: the closing line is shown, ProgramEnd is thrown
// and program.strings is no longer active.
TEST_F(PromptTest, CancelInAnyLocalDialogEndsTheProgram) {
  fake.input_box_answers = {""};
  std::string answer;
  std::int32_t value = 0;
  EXPECT_THROW(PromptInteger(program, "Count (1 TO 5)", value, "1", "N"), platform::ProgramEnd);
  EXPECT_EQ(Lines().back(), Shown("End of linearity check"));
  EXPECT_FALSE(program.strings.active());
}

// "maybe" is not in the Y/N list and "   " is blank, so both are asked again. "y" matches after
// upper-casing and is returned as "Y", while the stored answer and the echo keep the typed case.
TEST_F(PromptTest, PromptChoiceUpperCasesTheAnswerAndEchoesItAsTyped) {
  fake.input_box_answers = {"maybe", "   ", "y"};
  std::string answer;
  EXPECT_EQ(PromptChoice(program, "Go on (Y/N)", answer, "N", "N"), "Y");
  EXPECT_EQ(answer, "y");
  EXPECT_EQ(Asked(), 3u);
  EXPECT_THAT(Lines(), ElementsAre(Shown("Go on (Y/N): y")));
}

// Answers are upper-cased before matching, so "y" becomes "Y" and never equals the lower-case "y"
// in the list; only "Q" can be accepted, on the third dialog.
TEST_F(PromptTest, PromptChoiceNeverMatchesALowerCaseChoice) {
  fake.input_box_answers = {"y", "n", "Q"};
  std::string answer;
  EXPECT_EQ(PromptChoice(program, "Pick (y/n/Q)", answer, "", "N"), "Q");
  EXPECT_EQ(Asked(), 3u);
}

// Mode "A" answers from the default without a dialog and echoes with ">" before the colon. The
// default "in" upper-cases to "IN", which is a choice.
TEST_F(PromptTest, PromptChoiceInAutomaticModeTakesTheDefaultOrRefusesIt) {
  std::string answer;
  EXPECT_EQ(PromptChoice(program, "Unit (MM/IN)", answer, "in", "A"), "IN");
  EXPECT_THAT(Lines(), ElementsAre(Shown("Unit (MM/IN)>: in")));
  EXPECT_EQ(Asked(), 0u);
  // A default that is not a choice would be taken for ever: it is an error.
  try {
    // "CM" is not in the MM/IN list, so the call throws error number 5 naming its source.
    PromptChoice(program, "Unit (MM/IN)", answer, "CM", "A");
    FAIL() << "no error";
  } catch (const common::AppError& error) {
    EXPECT_EQ(error.number(), 5);
    EXPECT_EQ(error.source(), "Main.PromptChoice");
  }
  // A prompt with no parenthesised list also refuses a default in automatic mode.
  EXPECT_THROW(PromptChoice(program, "Unit?", answer, "MM", "A"), common::AppError);
}

// The first well-formed group wins: "a)" has no opening parenthesis before it, and "(A/B)" after
// "(Y/N)" is ignored. Empty parentheses give one empty choice, and an unclosed group gives none.
TEST_F(PromptTest, PromptChoicesReadsTheListInParentheses) {
  EXPECT_THAT(PromptChoices("Choice (1/2/3/4/5)"), ElementsAre("1", "2", "3", "4", "5"));
  EXPECT_THAT(PromptChoices("a) then (Y/N) (A/B)"), ElementsAre("Y", "N"));
  EXPECT_THAT(PromptChoices("Name ()"), ElementsAre(""));
  EXPECT_TRUE(PromptChoices("No list").empty());
  EXPECT_TRUE(PromptChoices("Open (1/2").empty());
}

// A blank-only answer is accepted as empty text and replaces "old". Unlike PromptInput, this
// prompt echoes once to the display and once to the report.
TEST_F(PromptTest, PromptTextAcceptsBlanksOnlyAndEchoesToDisplayAndReport) {
  fake.input_box_answers = {"    "};
  std::string answer = "old";
  EXPECT_EQ(PromptText(program, "Operator", answer, "", "N"), "");
  EXPECT_THAT(Lines(), ElementsAre(Shown("Operator: "), Reported("Operator: ")));
}

TEST_F(PromptTest, PromptTextInAutomaticModeTakesTheDefault) {
  std::string answer;
  EXPECT_EQ(PromptText(program, "Operator", answer, "Kim", "x"), "Kim");
  EXPECT_THAT(Lines(), ElementsAre(Shown("Operator>: Kim"), Reported("Operator>: Kim")));
}

// The No answer to "Save" gives "N" and the Yes answer to "Delete" gives "Y". The box text gets
// "?" appended and the title "Question". The Yes-default prompt focuses the first button and the
// No-default prompt the second.
TEST_F(PromptTest, YesNoPromptsAskALocalBoxWithTheirDefaultButton) {
  fake.message_box_answers = {platform::MessageResult::kNo, platform::MessageResult::kYes};
  std::string answer;
  EXPECT_EQ(PromptYesDefault(program, "Save", answer, "N"), "N");
  EXPECT_EQ(PromptNoDefault(program, "Delete", answer, "N"), "Y");
  ASSERT_EQ(fake.message_boxes.size(), 2u);
  EXPECT_EQ(fake.message_boxes[0].text, "Save?");
  EXPECT_EQ(fake.message_boxes[0].title, "Question");
  EXPECT_EQ(fake.message_boxes[0].buttons, platform::MessageButtons::kYesNo);
  EXPECT_EQ(fake.message_boxes[0].default_button, platform::DefaultButton::kFirst);
  EXPECT_EQ(fake.message_boxes[1].default_button, platform::DefaultButton::kSecond);
  EXPECT_THAT(Lines(), ElementsAre(Shown("Save: N"), Reported("Save: N"), Shown("Delete: Y"),
                                   Reported("Delete: Y")));
}

// With an empty default in automatic mode, each prompt answers as its name says (Yes or No) and
// shows no box.
TEST_F(PromptTest, YesNoPromptsInAutomaticModeAnswerTheirDefault) {
  std::string answer;
  EXPECT_EQ(PromptYesDefault(program, "Save", answer, ""), "Y");
  EXPECT_EQ(PromptNoDefault(program, "Delete", answer, ""), "N");
  EXPECT_TRUE(fake.message_boxes.empty());
  EXPECT_THAT(Lines(), ElementsAre(Shown("Save>: Y"), Reported("Save>: Y"), Shown("Delete>: N"),
                                   Reported("Delete>: N")));
}

// One parameterised case: the prompt, the answers fed to the dialog in turn, and the value the
// last answer must give.
struct IntegerCase {
  const char* prompt;
  std::vector<std::string> answers;  // the last one is accepted
  std::int32_t value;
};

class PromptIntegerTest : public PromptTest, public ::testing::WithParamInterface<IntegerCase> {};

// Every answer but the last must be refused, so the dialog count equals the answer count; the echo
// shows the last answer as typed.
TEST_P(PromptIntegerTest, AsksUntilTheAnswerIsANumberInTheRange) {
  const IntegerCase& c = GetParam();
  fake.input_box_answers.assign(c.answers.begin(), c.answers.end());
  std::int32_t value = -1;
  EXPECT_EQ(PromptInteger(program, c.prompt, value, "", "N"), c.value);
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(Asked(), c.answers.size());
  const std::string echo = std::string(c.prompt) + ": " + c.answers.back();
  EXPECT_THAT(Lines(), ElementsAre(Shown(echo), Reported(echo)));
}

// "abc", "1.0" and "- 7" are not integers, and 4 and 51 lie outside 5 to 50. TO matches in either
// case. In "10 TO 5" only 10 is accepted. A range missing a bound or its closing parenthesis sets
// no limit. Values beyond 32 bits are refused, while a bound of 99999999999 saturates to the int32
// maximum.
INSTANTIATE_TEST_SUITE_P(
    Answers, PromptIntegerTest,
    ::testing::Values(IntegerCase{"Faces (5 TO 50)", {"abc", "4", "51", "1.0", "- 7", "5"}, 5},
                      IntegerCase{"Faces (5 to 50)", {"50"}, 50},
                      // Written high to low, the range holds only its first bound.
                      IntegerCase{"Runs (10 TO 5)", {"5", "7", "11", "10"}, 10},
                      // Incomplete ranges are no range.
                      IntegerCase{"Offset (a TO 5)", {"-900"}, -900},
                      IntegerCase{"Offset (1 TO )", {"-3"}, -3},
                      IntegerCase{"Offset (1 TO 5", {"99"}, 99},
                      // Beyond 32 bits is asked again, never wrapped; bounds saturate.
                      IntegerCase{
                          "Any",
                          {"2147483648", "-2147483649", "99999999999999999999", "-2147483648"},
                          std::numeric_limits<std::int32_t>::min()},
                      IntegerCase{"Big (0 TO 99999999999)",
                                  {"-1", "2147483647"},
                                  std::numeric_limits<std::int32_t>::max()}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(PromptTest, PromptIntegerInAutomaticModeTakesAnAcceptableDefault) {
  std::int32_t value = 0;
  // " 2 " is accepted despite its blanks, and the echo keeps it as given, hence the two spaces
  // after the colon.
  EXPECT_EQ(PromptInteger(program, "Runs (1 TO 3)", value, " 2 ", "A"), 2);
  EXPECT_THAT(Lines(), ElementsAre(Shown("Runs (1 TO 3)>:  2 "), Reported("Runs (1 TO 3)>:  2 ")));
}

// A default out of range, beyond 32 bits or not a number throws rather than being asked for again
// forever. The output variables keep 7, and nothing is echoed.
TEST_F(PromptTest, AnUnacceptableAutomaticDefaultIsAnErrorNotAnEndlessLoop) {
  std::int32_t value = 7;
  double real = 7;
  EXPECT_THROW(PromptInteger(program, "Runs (1 TO 3)", value, "4", "A"), common::AppError);
  EXPECT_THROW(PromptInteger(program, "Runs", value, "4294967297", "A"), common::AppError);
  EXPECT_THROW(PromptReal(program, "Gap (0 TO 1)", real, "x", "A"), common::AppError);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(real, 7);
  EXPECT_TRUE(Lines().empty());
}

// 2.6 is above 2.5, "." is no number, 1e999 overflows a double and -0.1 is below 0. "2.5D-1" is
// accepted with D as the exponent marker, giving 0.25. The upper bound is itself written with an
// exponent.
TEST_F(PromptTest, PromptRealReadsExponentsAndTheRange) {
  fake.input_box_answers = {"2.6", ".", "1e999", "-0.1", "2.5D-1"};
  double value = 0;
  EXPECT_EQ(PromptReal(program, "Gap (0 TO 2.5e0)", value, "", "N"), 0.25);
  EXPECT_EQ(Asked(), 5u);
  EXPECT_THAT(Lines(),
              ElementsAre(Shown("Gap (0 TO 2.5e0): 2.5D-1"), Reported("Gap (0 TO 2.5e0): 2.5D-1")));
}

// The bound 1e999 cannot be held in a double but still covers the positive side, so 1e300 is
// accepted while -1 is still below the lower bound of 0.
TEST_F(PromptTest, PromptRealRangeTooLargeForADoubleCoversItsSide) {
  fake.input_box_answers = {"-1", "1e300"};
  double value = 0;
  EXPECT_EQ(PromptReal(program, "Any (0 TO 1e999)", value, "", "N"), 1e300);
}

TEST(FindRangeText, TakesTheBoundsAroundTo) {
  // "tO" matches in any case. The bounds are the texts between the opening parenthesis and TO, and
  // between TO and the closing parenthesis.
  const auto range = FindRangeText("Set (-5 tO 1.5) now");
  ASSERT_TRUE(range.has_value());
  EXPECT_EQ(range->lower, "-5");
  EXPECT_EQ(range->upper, "1.5");
  // A missing upper bound or a missing opening parenthesis gives no range.
  EXPECT_FALSE(FindRangeText("Set (1 TO) x").has_value());
  EXPECT_FALSE(FindRangeText("Set 1 TO 5)").has_value());
}

}  // namespace
}  // namespace quillon
