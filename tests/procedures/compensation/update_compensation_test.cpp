// Menu choice 3 against a recording host: the lines it posts, the write it
// makes (or refuses) and the wait after it, on the fake platform's clock.
#include "procedures/compensation/update_compensation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "../../main/program_fixture.h"

namespace quillon {
namespace {

using ::testing::ElementsAreArray;
using testing::Reported;
using testing::Shown;

std::map<std::uint32_t, std::string> Texts() {
  auto texts = testing::EnglishTexts();
  const std::map<std::uint32_t, std::string> ours = {
      {164125, "Five values?"}, {164126, "Record B2"},
      {164127, "New values?"},  {164128, "4 and 5 follow Y"},
      {164129, "X (now?1?)"},   {164130, "Y (now?1?)"},
      {164131, "Z (now?1?)"},   {164132, "Nothing new"},
      {164133, "Writing"},      {164134, "Written"},
      {164135, "Restart"},      {164136, "Log it"},
      {164137, "B68 offsets"},  {164138, "Restarting"},
      {164139, "Finished"},     {164140, "Home"},
      {164141, "then measure"}, {164160, "Y was 0"},
      {164161, "Missing: ?1?"}, {164162, "fourth"},
      {164163, "fifth"},        {164164, "Not a number"},
  };
  texts.insert(ours.begin(), ours.end());
  return texts;
}

const std::string kHeading = Reported("      X                Y                Z");

class UpdateCompensationTest : public testing::ProgramTest {
 protected:
  UpdateCompensationTest() {
    fake.AddLibrary(fake.app_folder + "/ENU164000.DLL", Texts());
    Attach();
    program.machine.bDccMachine = true;
    host->on_post = [this](const host::testing::Post& post) {
      for (const auto& line : post.lines) {
        (void)line;
        ticks.push_back(fake.TickCount());
      }
    };
  }

  // Runs the choice with the controller's reply to "#>RB2" and the
  // operator's answers.
  std::vector<std::string> Run(const std::string& reply, std::deque<std::string> answers) {
    host->controller_replies["#>RB2"] = reply;
    host->prompt_answers = std::move(answers);
    UpdateCompensation(program);
    EXPECT_TRUE(host->prompt_answers.empty());
    return Lines();
  }

  bool Sent(const std::string& prefix) const {
    const auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }

  std::vector<platform::Tick> ticks;  // the clock at each posted line
};

TEST_F(UpdateCompensationTest, AWriteRunsWithErrorHaltThenWaitsAndCloses) {
  program.machine.bOptionB68 = true;
  const auto lines =
      Run("> 1.0000000, 1.0000000, 1.0000000", {"N", "Y", "1.0000125 ", ".9999873", ""});
  const std::vector<std::string> expected = {
      "~5@Five values?@",
      "#>RB2",
      Reported("Record B2"),
      Reported(""),
      kHeading,
      Reported(" 1.0000000000      1.0000000000      1.0000000000"),
      Reported(""),
      "~5@New values?@",
      "~2@X (now 1.0000000000)@",
      "~2@Y (now 1.0000000000)@",
      "~2@Z (now 1.0000000000)@",
      Shown("Writing"),
      "#>SB2, 1.0000125, .9999873, 1",
      Shown(""),
      Shown("Written"),
      Shown(""),
      Shown("Restart"),
      Shown(""),
      Shown("Log it"),
      Shown(""),
      Shown("Home"),
      Shown("then measure"),
      Shown(""),
      Shown("B68 offsets"),
      Shown(""),
      "IS",
      "OW @Restarting@",
      "ZZ",
      "ME",
      Shown(""),
      Shown("Finished"),
  };
  EXPECT_THAT(lines, ElementsAreArray(expected));

  // "ER YES" and "ER NO" never reach the host: the write alone is posted
  // with error halt on, everything after it with error halt off.
  const auto write = std::find(lines.begin(), lines.end(), "#>SB2, 1.0000125, .9999873, 1");
  const auto at = static_cast<std::size_t>(write - lines.begin());
  for (std::size_t i = 0; i < host->posts.size(); ++i)
    EXPECT_EQ(host->posts[i].error_halt, i <= at) << lines[i];
  // At least five seconds pass between the write and the next line.
  EXPECT_GE(ticks[at + 1] - ticks[at], 5000);
}

TEST_F(UpdateCompensationTest, ClosingTextsFollowTheMachineFlags) {
  struct Case {
    bool dcc, b68;
    std::vector<std::string> extra;  // between "Log it" and "IS"
  };
  const Case cases[] = {
      {true,
       true,
       {Shown("Home"), Shown("then measure"), Shown(""), Shown("B68 offsets"), Shown("")}},
      {true, false, {Shown("Home"), Shown("then measure"), Shown("")}},
      {false, true, {Shown("B68 offsets"), Shown("")}},
      {false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dcc " << c.dcc << ", B68 " << c.b68);
    host->posts.clear();
    program.machine.bDccMachine = c.dcc;
    program.machine.bManualMachine = !c.dcc;
    program.machine.bOptionB68 = c.b68;
    const auto lines = Run("> 1, 1, 1", {"N", "Y", "2", "", ""});
    const auto log = std::find(lines.begin(), lines.end(), Shown("Log it"));
    const auto is = std::find(lines.begin(), lines.end(), "IS");
    ASSERT_TRUE(log != lines.end() && is != lines.end());
    EXPECT_EQ(std::vector<std::string>(log + 2, is), c.extra);
  }
}

TEST_F(UpdateCompensationTest, NoNewValuesMeansNothingIsWritten) {
  // "N" (or anything but "Y") to the entry question ends the choice after the table.
  auto lines = Run("> 1, 1, 1", {"N", "y"});
  EXPECT_EQ(lines.back(), "~5@New values?@");
  host->posts.clear();
  // Three empty answers (blanks count as empty) show the text and write nothing.
  lines = Run("> 1, 1, 1", {"N", "Y", "", "   ", ""});
  EXPECT_EQ(lines.back(), Shown("Nothing new"));
  EXPECT_FALSE(Sent("#>SB2"));
  EXPECT_FALSE(Sent("IS"));
}

TEST_F(UpdateCompensationTest, WritesCarryTheValuesReadWhereNothingWasEntered) {
  struct Case {
    const char* what;
    const char* reply;
    std::deque<std::string> answers;
    const char* write;
  };
  const Case cases[] = {
      {"only Z",
       "> 1.00001, .99998, 1",
       {"N", "Y", "", "", "1.00002"},
       "#>SB2, 1.00001, .99998, 1.00002"},
      {"a five-field reply in the three-value layout",
       "> 1, 2, 3, 4, 5",
       {"N", "Y", "", "", "7"},
       "#>SB2, 1, 2, 7"},
      {"a negative value", "> 1, 1, 1", {"N", "Y", "-1.5", "", ""}, "#>SB2,-1.5, 1, 1"},
      {"five values, Y doubled",
       "> 1, 2, 3, 4, 5",
       {"Y", "Y", "", "4", ""},
       "#>SB2, 1, 4, 3, 8, 10"},
      {"five values, X changed",
       "> 1, 2, 3, 4, 5",
       {"Y", "Y", "1.5", "", ""},
       "#>SB2, 1.5, 2, 3, 4, 5"},
      {"a short reply completed by the operator",
       "> 1",
       {"N", "Y", "", "2", "3"},
       "#>SB2, 1, 2, 3"},
      {"exponents and blanks in the answers",
       "> 1, 1, 1",
       {"N", "Y", " 1.5E-3", "2d2", ""},
       "#>SB2, .0015, 200, 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host->posts.clear();
    Run(c.reply, c.answers);
    EXPECT_TRUE(Sent(c.write));
    EXPECT_TRUE(Sent("ZZ"));
  }
}

TEST_F(UpdateCompensationTest, FiveValueLayoutReportsAndExplainsTheFourthAndFifth) {
  const auto lines = Run("> 1, 2, 3, 4, 5", {"Y", "Y", "", "", "3.5"});
  const std::vector<std::string> head = {
      "~5@Five values?@",
      "#>RB2",
      Reported("Record B2"),
      Reported(""),
      kHeading,
      Reported(" 1.0000000000      2.0000000000      3.0000000000"),
      Reported("                   4.0000000000"),
      Reported("                   5.0000000000"),
      Reported(""),
      "~5@New values?@",
      Shown("4 and 5 follow Y"),
      "~2@X (now 1.0000000000)@",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 12), head);
  EXPECT_TRUE(Sent("#>SB2, 1, 2, 3.5, 4, 5"));
}

TEST_F(UpdateCompensationTest, AYValueOfZeroLeavesTheFourthAndFifthAsRead) {
  // No proportion to a Y value of 0: the values stay as read instead of
  // being scaled by new Y / 1E-14, and the operator is told.
  const auto lines = Run("> 1, 0, 1, 4, 5", {"Y", "Y", "", "2", ""});
  const auto said = std::find(lines.begin(), lines.end(), Shown("Y was 0"));
  const auto write = std::find(lines.begin(), lines.end(), "#>SB2, 1, 2, 1, 4, 5");
  ASSERT_NE(said, lines.end());
  EXPECT_LT(said, write);
  EXPECT_NE(write, lines.end());
  // Without a new Y value there is nothing to scale and nothing to say.
  host->posts.clear();
  Run("> 1, 0, 1, 4, 5", {"Y", "Y", "3", "", ""});
  EXPECT_FALSE(Sent(Shown("Y was 0")));
  EXPECT_TRUE(Sent("#>SB2, 3, 0, 1, 4, 5"));
}

TEST_F(UpdateCompensationTest, AWriteOfValuesNobodyReadOrEnteredIsRefused) {
  struct Case {
    const char* reply;
    std::deque<std::string> answers;
    const char* missing;
  };
  const Case cases[] = {
      {"", {"N", "Y", "1", "", ""}, "Y, Z"},
      {">", {"N", "Y", "", "", "1"}, "X, Y"},
      {"> 1, 2", {"N", "Y", "1.1", "", ""}, "Z"},
      {"> abc, 1, 1", {"N", "Y", "", "", "1"}, "X"},
      {"> 1, 2, 3", {"Y", "Y", "", "4", ""}, "fourth, fifth"},
      {"> 1, 2, 3, 4", {"Y", "Y", "1", "", ""}, "fifth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    host->posts.clear();
    const auto lines = Run(c.reply, c.answers);
    EXPECT_EQ(lines.back(), Shown(std::string("Missing: ") + c.missing));
    EXPECT_FALSE(Sent("#>SB2"));
    EXPECT_FALSE(Sent("Writing"));
    for (const auto& post : host->posts) EXPECT_TRUE(post.error_halt);
  }
  // The table shows the values that are missing as zeros.
  host->posts.clear();
  const auto lines = Run("> 1", {"N", "N"});
  EXPECT_EQ(lines[5], Reported(" 1.0000000000      0.0000000000      0.0000000000"));
}

TEST_F(UpdateCompensationTest, AnAnswerThatIsNoNumberIsExplainedAndAskedAgain) {
  // Not a number, a comma for the point, trailing text, too large for a
  // double: none becomes a value; the question comes again.
  const auto lines = Run("> 1, 1, 1", {"N", "Y", "abc", "1,5", "1.5 mm", "1e999", "1.5", "", ""});
  const std::string x = "~2@X (now 1.0000000000)@";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), x), 5);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), Shown("Not a number")), 4);
  EXPECT_TRUE(Sent("#>SB2, 1.5, 1, 1"));
}

TEST_F(UpdateCompensationTest, ACommaAsTheRegionalSeparatorStaysOutOfTheCommand) {
  fake.decimal_separator = ',';
  const auto lines = Run("> 1.25, 1, 1", {"N", "Y", "", "", "0.5"});
  EXPECT_EQ(lines[5], Reported(" 1,2500000000      1,0000000000      1,0000000000"));
  EXPECT_TRUE(Sent("#>SB2, 1.25, 1, .5"));
}

TEST_F(UpdateCompensationTest, WideValuesKeepTheirRightmostCharactersInTheTable) {
  const auto lines = Run("> -123456.5, 1, 1", {"N", "N"});
  EXPECT_EQ(lines[5], Reported("56.5000000000      1.0000000000      1.0000000000"));
}

}  // namespace
}  // namespace quillon
