/*
 * Tests OperatorConsole, which answers questions either from an operator script or from a
 * terminal. From a script, answers come line by line with comment lines skipped, each question is
 * echoed to the output with its answer, and any mismatch ends the run with kExitOperatorScript and
 * a message naming the script and line. At a terminal the same faults are shown and the question
 * is asked again, and the end of input gives nullopt. Lines beginning "move bar" are carried out
 * through the BarMover set on the console and never answer the question themselves.
 */
#include "sim/operator_console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/console/terminal_channel.h"
#include "platform/platform.h"
#include "sim_test_support.h"

namespace sim {
namespace {

using testing::EndStatus;

using platform::AnswerKind;

// The streams are declared before console, so they are built before the console that reads and
// writes them; the name "ops.answers" appears in every fatal message.
struct Script {
  explicit Script(const std::string& text) : in(text), console(in, "ops.answers", out, err) {}
  std::istringstream in;
  std::ostringstream out, err;
  OperatorConsole console;
};

// Comment lines are skipped, but a blank line is an answer and spaces are kept; a touch answer
// comes back whole, and each question is echoed with its answer after " > ".
TEST(OperatorConsoleTest, ScriptAnswersInOrderSkippingComments) {
  Script s("# a comment\nfirst\n\n  blanks kept  \ntouch face 3\nbars/a.dat\n");
  EXPECT_EQ(s.console.Ask("Q1"), "first");
  EXPECT_EQ(s.console.Ask("Q2"), "");  // an empty line is an empty answer
  EXPECT_EQ(s.console.Ask("Q3"), "  blanks kept  ");
  EXPECT_EQ(s.console.Ask("Take a point", AnswerKind::kTouch), "touch face 3");
  EXPECT_EQ(s.console.Ask("File", AnswerKind::kFileName, "/tmp"), "bars/a.dat");
  s.console.Show("a message takes no line");
  EXPECT_NE(s.out.str().find("Q1 > first\n"), std::string::npos);
  EXPECT_NE(s.out.str().find("a message takes no line\n"), std::string::npos);
}

// When the terminal waits, Wait reads the first empty line, so the next Ask gets "1"; when it does
// not, Wait reads nothing and the Ask takes the empty line.
TEST(OperatorConsoleTest, AtATerminalThatWaitsAnOperatorWaitHoldsUntilEnter) {
  for (const bool waits : {true, false}) {
    SCOPED_TRACE(waits);
    std::istringstream typed("\n1\n");
    std::ostringstream out;
    platform::TerminalChannel terminal(typed, out);
    OperatorConsole console(terminal, out, waits);
    console.Wait("Press CONTINUE.");
    EXPECT_NE(out.str().find("Press CONTINUE."), std::string::npos);
    // The Enter pressed at the wait does not reach the next question.
    EXPECT_EQ(console.Ask("Your choice [1]"), waits ? "1" : "");
  }
}

// Script line numbers count comment lines too, as the second case shows, and every fault ends the
// run with the message on the error stream.
TEST(OperatorConsoleTest, ScriptEndsTheRunOnAWrongKindOrWhenItRunsOut) {
  struct Case {
    const char* script;
    AnswerKind kind;
    const char* message;
  };
  const Case cases[] = {
      {"5\n", AnswerKind::kTouch,
       "operator script ops.answers, line 1 (5): a point must be taken here"},
      {"# c\ntouch top 1,2\n", AnswerKind::kText,
       "operator script ops.answers, line 2 (touch top 1,2): a touch does not answer"},
      {"# only a comment\n", AnswerKind::kText,
       "operator script ops.answers ran out while this question was open: Axis?"},
  };
  for (const auto& c : cases) {
    Script s(c.script);
    EXPECT_EQ(EndStatus([&] { s.console.Ask("Axis?", c.kind); }), kExitOperatorScript);
    EXPECT_NE(s.err.str().find(c.message), std::string::npos) << s.err.str();
  }
  // Reject after a scripted answer is also fatal and names the line that gave that answer.
  Script s("touch nowhere\n");
  s.console.Ask("Take a point", AnswerKind::kTouch);
  EXPECT_EQ(EndStatus([&] { s.console.Reject("no such feature"); }), kExitOperatorScript);
  EXPECT_NE(s.err.str().find("line 1 (touch nowhere): no such feature"), std::string::npos);
}

// The mark is dropped only at the very start of the file, also when a comment follows it, and the
// CR before LF is no part of the answer.
TEST(OperatorConsoleTest, AByteOrderMarkIsNoPartOfTheFirstAnswer) {
  Script s("\xEF\xBB\xBFY\r\n\xEF\xBB\xBFN\n");
  EXPECT_EQ(s.console.Ask("Q1"), "Y");
  EXPECT_EQ(s.console.Ask("Q2"), "\xEF\xBB\xBFN");  // only the file's first bytes are a mark
  Script comment("\xEF\xBB\xBF# a comment first\n5\n");
  EXPECT_EQ(comment.console.Ask("Q1"), "5");
}

// The line is 75 ASCII bytes followed by two-byte characters; the quote keeps the first two-byte
// character whole before "...", so the message stays under 300 bytes.
TEST(OperatorConsoleTest, AHugeScriptLineIsCutInTheErrorMessage) {
  // Multi-byte characters across the cut: the message keeps whole ones.
  std::string huge = std::string(75, 'a');
  for (int i = 0; i < (1 << 20); ++i) huge += "\xC3\xA9";
  Script t(huge + "\n");
  EXPECT_EQ(EndStatus([&] { t.console.Ask("Take a point", AnswerKind::kTouch); }),
            kExitOperatorScript);
  const std::string err = t.err.str();
  EXPECT_LT(err.size(), 300u);
  EXPECT_NE(err.find("line 1 (" + std::string(75, 'a') + "\xC3\xA9...): a point must be taken"),
            std::string::npos)
      << err;
}

// Built on streams alone, with no script name, the console acts as a terminal: a refused answer is
// explained and the question repeated, the end of input yields nullopt, and Reject only prints.
TEST(OperatorConsoleTest, TerminalAsksAgainAndAnswersNulloptAtTheEnd) {
  std::istringstream in("touch face 1\nX\n");
  std::ostringstream out;
  OperatorConsole console(in, out);
  EXPECT_EQ(console.Ask("Axis?"), "X");  // the touch is refused and the question repeated
  EXPECT_NE(out.str().find("a touch does not answer this question"), std::string::npos);
  EXPECT_EQ(console.Ask("Again?"), std::nullopt);
  console.Reject("shown, not fatal");
  EXPECT_NE(out.str().find("shown, not fatal"), std::string::npos);
}

// IsTouch ignores case and leading spaces, needs "touch" as a whole word, and hands back the words
// after it.
TEST(OperatorConsoleTest, TouchWords) {
  std::string words;
  EXPECT_TRUE(IsTouch("touch face 3", &words));
  EXPECT_EQ(words, "face 3");
  EXPECT_TRUE(IsTouch("  TOUCH sphere", &words));
  EXPECT_EQ(words, "sphere");
  EXPECT_FALSE(IsTouch("touchy"));
  EXPECT_FALSE(IsTouch("5"));
}

// Records the bar moves asked for; refuses a move to face 99.
struct Mover {
  // The lambda captures this, so the Mover must outlive every use the console makes of it.
  BarMover Function() {
    return [this](int face, int to, std::string& done, std::string& why) {
      if (to == 99) {
        why = "the bar has faces 0 to 20";
        return false;
      }
      moves.push_back({face, to});
      done = "moved";
      return true;
    };
  }
  std::vector<std::pair<int, int>> moves;
};

// A bar move line leaves the question open: it is echoed again for each move, followed by the
// mover's done text, until a plain line answers. Case, extra spaces and a FACE before the target
// are all accepted.
TEST(OperatorConsoleTest, ScriptCarriesOutABarMoveAndTheNextLineAnswers) {
  Script s(
      "1\n# the operator moves the bar between passes\nmove bar face 0 to 18\n"
      "MOVE  BAR FACE 2 TO FACE 7\nY\nmove bar face 1 to 2\ntouch face 3\n");
  Mover mover;
  s.console.set_bar_mover(mover.Function());
  EXPECT_EQ(s.console.Ask("Axis?"), "1");
  EXPECT_EQ(s.console.Ask("Another pass?"), "Y");
  EXPECT_EQ(s.console.Ask("Take a point", AnswerKind::kTouch), "touch face 3");
  EXPECT_EQ(mover.moves, (std::vector<std::pair<int, int>>{{0, 18}, {2, 7}, {1, 2}}));
  EXPECT_NE(s.out.str().find("Another pass? > move bar face 0 to 18\nmoved\n"
                             "Another pass? > MOVE  BAR FACE 2 TO FACE 7\nmoved\n"
                             "Another pass? > Y\n"),
            std::string::npos)
      << s.out.str();
}

// The last case does move the bar, but the script ends while the question is still open.
TEST(OperatorConsoleTest, ScriptEndsTheRunOnABarMoveItCannotCarryOut) {
  struct Case {
    const char* script;
    bool mover;
    const char* message;
  };
  const Case cases[] = {
      {"move bar face 0 to\n", true,
       "operator script ops.answers, line 1 (move bar face 0 to): the bar is not moved: "
       "expected: move bar face N to M"},
      {"# c\nmove bar 0 18\n", true, "line 2 (move bar 0 18): the bar is not moved: expected"},
      {"move bar face x to 3\n", true, "line 1 (move bar face x to 3): the bar is not moved"},
      {"move bar face 0 to 99\n", true,
       "line 1 (move bar face 0 to 99): the bar is not moved: the bar has faces 0 to 20"},
      {"move bar face 0 to 1\n", false,
       "line 1 (move bar face 0 to 1): the bar is not moved: there is no simulated bar to move"},
      {"move bar face 0 to 1\n", true, "ran out while this question was open: Another pass?"},
  };
  for (const auto& c : cases) {
    Script s(c.script);
    Mover mover;
    if (c.mover) s.console.set_bar_mover(mover.Function());
    EXPECT_EQ(EndStatus([&] { s.console.Ask("Another pass?"); }), kExitOperatorScript) << c.script;
    EXPECT_NE(s.err.str().find(c.message), std::string::npos) << s.err.str();
  }
}

// At a terminal each refused move is explained and the question asked again; only the valid move
// reaches the mover.
TEST(OperatorConsoleTest, TerminalExplainsARefusedBarMoveAndAsksAgain) {
  std::istringstream in("move bar face 0 to 99\nmove bar 3\nmove bar face 0 to 4\nN\n");
  std::ostringstream out;
  OperatorConsole console(in, out);
  Mover mover;
  console.set_bar_mover(mover.Function());
  EXPECT_EQ(console.Ask("Another pass?"), "N");
  EXPECT_EQ(mover.moves, (std::vector<std::pair<int, int>>{{0, 4}}));
  EXPECT_NE(out.str().find("the bar is not moved: the bar has faces 0 to 20\n"), std::string::npos);
  EXPECT_NE(out.str().find("the bar is not moved: expected: move bar face N to M\n"),
            std::string::npos);
  // A line that does not begin "move bar" is an answer.
  std::istringstream answers("move bars\n");
  OperatorConsole plain(answers, out);
  EXPECT_EQ(plain.Ask("Name?"), "move bars");
}

}  // namespace
}  // namespace sim
