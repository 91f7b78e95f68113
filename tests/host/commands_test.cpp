// The command routines: cutting lines, the dialogue forms, the replies.
#include "common/app_error.h"
#include "host_fixture.h"

namespace host {
namespace {

using ::testing::ElementsAre;

class CommandsTest : public HostFixture {
 protected:
  void SetUp() override { Attach(); }
};

// Each case sends one line and compares the pieces of the last post: semicolons cut only outside
// the first @...@ text, so "PM @a;b@;ME" keeps "a;b" whole; an unclosed text such as "PM @a;b"
// keeps the rest of the line; in "PM @a@ @b;c@" only the first text shields, so the second is cut
// into "PM @a@ @b" and "c@"; empty pieces from doubled or trailing semicolons are dropped.
TEST_F(CommandsTest, AddCommandLineCutsAtSemicolonsOutsideTheFirstText) {
  struct Case {
    std::string line;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"MN;AH;MN", {"MN", "AH", "MN"}},
      {"PM @a;b@;ME", {"PM @a;b@", "ME"}},
      {"PM @a;b", {"PM @a;b"}},
      {"OW @x;y@;ZZ", {"OW @x;y@", "ZZ"}},
      {";;MN;;AH;", {"MN", "AH"}},
      {"PM @a@ @b;c@", {"PM @a@ @b", "c@"}},
      {"QU;MV PR,0,0;ES;SR 1", {"QU", "MV PR,0,0", "ES", "SR 1"}},
      {"BP OFF;LV Z;CB", {"BP OFF", "LV Z", "CB"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    commands.SendCommand(c.line);
    if (c.pieces.empty()) {
      // A line with no pieces at all posts nothing, not an empty post.
      EXPECT_TRUE(host->posts.empty());
    } else {
      EXPECT_EQ(host->posts.back().lines, c.pieces);
    }
    // Clearing after each case makes the next case's back() and empty() checks see only its own
    // post.
    host->posts.clear();
  }
}

// Each call gives exactly one line in its own post, 15 in all, and no semicolon is cut. The form
// is "~N@text@", where empty text becomes one blank. A second argument of 0 turns "second" into
// "~1@ second\r@", with a leading blank and a trailing carriage return. OperatorWait with empty
// text sends bare "OW" and keeps text that already has its @ marks, and MessageCommand wraps its
// text in a "PM" line.
TEST_F(CommandsTest, DialogueLinesAreNeverCut) {
  // The four Ask routines take these answers in order, so each Ask must post exactly one prompt.
  host->prompt_answers = {"text", "12", "2.5", "Y"};
  commands.DisplayLine("a;b");
  commands.DisplayLine("");
  commands.DisplayLine("second", 0);
  commands.DisplayLine("", 0);
  commands.ReportLine("r;1");
  commands.ReportLine("");
  commands.ReportLine("", 0);
  EXPECT_EQ(commands.AskString(""), "text");
  EXPECT_EQ(commands.AskInteger("n;1"), 12);
  EXPECT_DOUBLE_EQ(commands.AskReal("r"), 2.5);
  EXPECT_EQ(commands.AskYesNo("ok?"), "Y");
  commands.OperatorWait("");
  commands.OperatorWait("@ready@");
  commands.OperatorWait("Press RECORD; then go");
  commands.MessageCommand("Set up; now");
  EXPECT_THAT(host->AllLines(),
              ElementsAre("~1@a;b@", "~1@ @", "~1@ second\r@", "~1@ \r@", "~7@r;1@", "~7@ @",
                          "~7@ \r@", "~2@ @", "~3@n;1@", "~4@r@", "~5@ok?@", "OW", "OW @ready@",
                          "OW @Press RECORD; then go@", "PM @Set up; now@"));
  EXPECT_EQ(host->posts.size(), 15u);
}

// Replies round half to even: 2.5 gives 2, 3.5 gives 4 and -7.6 gives -8. The reply "3e9" is too
// large for an integer and throws AppError rather than wrapping.
TEST_F(CommandsTest, IntegerRepliesRoundAndOverflowIsAnError) {
  host->prompt_answers = {"2.5", "3.5", "-7.6", "3e9"};
  EXPECT_EQ(commands.AskInteger("a"), 2);
  EXPECT_EQ(commands.AskInteger("b"), 4);
  EXPECT_EQ(commands.AskInteger("c"), -8);
  EXPECT_THROW(commands.AskInteger("d"), common::AppError);
}

TEST_F(CommandsTest, OneLineRoutinesFollowTheirShape) {
  struct Case {
    const char* word;
    const char* text;
    const char* line;
  };
  // An empty text gives the word alone ("NEWRPT", "PM"), except for "TC", which keeps its trailing
  // blank ("TC ").
  for (const Case& c : {Case{"NEWRPT", "", "NEWRPT"}, Case{"AM", "X10", "AM X10"},
                        Case{"TC", "", "TC "}, Case{"~8", "note", "~8 note"}, Case{"PM", "", "PM"},
                        Case{"IT", "11.7", "IT 11.7"}, Case{"OD", "10", "OD 10"}}) {
    SCOPED_TRACE(c.word);
    commands.SendWord(c.word, c.text);
    EXPECT_THAT(host->posts.back().lines, ElementsAre(c.line));
  }
  // MN takes no text, and QQ is not a routine, so both throw.
  EXPECT_THROW(commands.SendWord("MN", "x"), common::AppError);
  EXPECT_THROW(commands.SendWord("QQ"), common::AppError);
}

// The four calls leave only three lines, so one of BQ, EQ and EB posts nothing.
TEST_F(CommandsTest, BlockRoutinesAreControlWords) {
  commands.SendWord("BB", "B1");
  commands.SendWord("BQ");
  commands.SendWord("EQ");
  commands.SendWord("EB");
  EXPECT_THAT(host->AllLines(), ElementsAre("S1", "S0", "S0"));
}

// SendTilde6 writes its number through SignedNumberText, so 5 becomes "~6  5". Five lines arrive
// in four posts, because IM and "SF SP" share one post. SendBatch posts what the agent has
// collected, here the "ME" line.
TEST_F(CommandsTest, TheFourFurtherRoutines) {
  commands.SendTilde6(5);
  commands.SendTilde6(-5);
  commands.SendImAndSf("SP");
  agent().Add("ME");
  commands.SendBatch();
  EXPECT_THAT(host->AllLines(), ElementsAre("~6  5", "~6 -5", "IM", "SF SP", "ME"));
  EXPECT_EQ(host->posts.size(), 4u);
}

// The message due 1500 ms in arrives while the 5 s wait is still running, so the wait keeps
// handling messages and still lasts the full 5000 ticks.
TEST_F(CommandsTest, WaitSecondsLetsTheHostsCallsIn) {
  bool delivered = false;
  platform.PostMessageAt(platform.TickCount() + 1500, [&] { delivered = true; });
  const auto start = platform.TickCount();
  commands.WaitSeconds(5);
  EXPECT_TRUE(delivered);
  EXPECT_GE(platform.TickCount() - start, 5000);
}

TEST_F(CommandsTest, SignedNumberTextHasABlankForNonNegative) {
  EXPECT_EQ(SignedNumberText(0), " 0");
  EXPECT_EQ(SignedNumberText(42), " 42");
  EXPECT_EQ(SignedNumberText(-21), "-21");
}

}  // namespace
}  // namespace host
