// The command batch: adding, the home command, posting and completion.
#include "common/app_error.h"
#include "host_fixture.h"

namespace host {
namespace {

using testing::Completion;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class BatchTest : public HostFixture {
 protected:
  void SetUp() override { Attach(); }
};

// Both lines travel in one post, in order; the error-halt flag defaults to true, and once the
// completion arrives the count is zero and nothing is pending.
TEST_F(BatchTest, SendPostsTheBatchInOrderAndEmptiesIt) {
  agent().Add("mo -90");
  agent().Add("TC XI15");
  agent().Send();
  ASSERT_EQ(host->posts.size(), 1u);
  EXPECT_THAT(host->posts[0].lines, ElementsAre("mo -90", "TC XI15"));
  EXPECT_TRUE(host->posts[0].error_halt);
  EXPECT_EQ(agent().state().nCommands, 0);
  EXPECT_FALSE(agent().state().bPostPending);
}

TEST_F(BatchTest, SendWithAnEmptyBatchPostsNothing) {
  agent().Send();
  EXPECT_TRUE(host->posts.empty());
}

TEST_F(BatchTest, EveryCompletionModeEndsTheWait) {
  // Completion inside CommandPost, from the message queue, or 2000 ms later must each leave
  // nothing pending when Send returns.
  for (Completion mode : {Completion::kInsidePost, Completion::kQueued, Completion::kAfterDelay}) {
    host->completion = mode;
    host->completion_delay_ms = 2000;
    agent().Add("ME");
    agent().Send();
    EXPECT_FALSE(agent().state().bPostPending);
  }
  EXPECT_EQ(host->posts.size(), 3u);
}

TEST_F(BatchTest, HomeCommandExpandsTheMachineProperty) {
  struct Case {
    const char* line;
    std::optional<std::string> property;
    std::vector<std::string> expected;
  };
  // The word is matched without regard to case and may carry arguments; the property is split at
  // ';' with empty pieces dropped, so "AM Z0;;AM X0,Y0;" gives two lines, an empty or absent
  // property gives none, and HOMER is not the word.
  const std::vector<Case> cases = {
      {"home", "AM Z0;;AM X0,Y0;", {"AM Z0", "AM X0,Y0"}},
      {"Ho anything", ";GH;", {"GH"}},
      {"HOME", "go home", {"go home"}},
      {"HO", "", {}},
      {"HO", std::nullopt, {}},
      {"HOMER", "x", {"HOMER"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    host->home_command = c.property;
    agent().Add(c.line);
    EXPECT_EQ(agent().state().asCommands, c.expected);
    // Empties the batch so the next case's expectation stands alone.
    agent().Send();
  }
}

TEST_F(BatchTest, LinesKeepTheirCaseAndTheFirstBlankEndsTheWord) {
  agent().Add(" BB B1");   // not a block: the word is empty
  agent().Add("ER  YES");  // the argument is " YES"
  agent().Add("ER\tYES");  // a tab does not end the word
  // Only a space ends the word: a leading one leaves the word empty and the line passes through,
  // ER with " YES" becomes an error line, and ER followed by a tab and YES is one unknown word
  // kept as written.
  EXPECT_THAT(agent().state().asCommands, ElementsAre(" BB B1", "~E -21,ER  YES", "ER\tYES"));
}

TEST_F(BatchTest, ErrorLinesTravelWhereTheyWereAdded) {
  agent().Add("PM");
  agent().DisplayFcsError("BB", -21);
  agent().DisplayFcsError("X", 7);
  agent().Add("ME");
  // The error number is right-aligned in two characters after "~E ": -21 fills them, 7 becomes "
  // 7".
  EXPECT_THAT(agent().state().asCommands, ElementsAre("PM", "~E -21,BB", "~E  7,X", "ME"));
}

TEST_F(BatchTest, ErrorHaltTravelsByReferenceWithEveryPost) {
  agent().Add("ER NO");
  agent().Send();  // nothing to post: the word only sets the flag
  EXPECT_TRUE(host->posts.empty());
  agent().Add("#>SB2, 1, 2, 3");
  agent().Send();
  agent().Add("er yes");
  agent().Add("ME");
  agent().Send();
  ASSERT_EQ(host->posts.size(), 2u);
  // The first post carries the false left by ER NO; the lowercase er yes sets it back to true for
  // the second.
  EXPECT_FALSE(host->posts[0].error_halt);
  EXPECT_TRUE(host->posts[1].error_halt);
}

TEST_F(BatchTest, TerminateDuringAPendingBatchEndsWhenTheWaitResumes) {
  host->completion = Completion::kNever;
  host->on_post = [this](const testing::Post&) {
    platform.PostMessage([this] {
      host->TerminateNow();
      // Marked only: the program is still running inside Send's wait.
      EXPECT_TRUE(link.gAgent == nullptr);
    });
  };
  agent().Add("ME");
  // Keeps the agent alive after TerminateNow drops the link's reference, so Send can still be
  // called and its state read afterwards.
  auto keep = link.gAgent;
  ExpectProgramEnd([&] { keep->Send(); }, kExitOk);
  EXPECT_TRUE(keep->state().bTerminatePending);
  EXPECT_EQ(host->agent_complete_calls, 0);
}

TEST_F(BatchTest, TerminateInsideCommandPostEndsTheProgram) {
  // The host terminates while the batch is posted, then completes it before
  // CommandPost returns, or never: the program must neither go on without an
  // agent nor wait for a completion that will not come.
  host->on_post = [this](const testing::Post&) { host->TerminateNow(); };
  for (Completion mode : {Completion::kInsidePost, Completion::kNever}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // The first round ends the program and clears the agent, so the second attaches a new one.
    if (!link.gAgent) Attach();
    host->completion = mode;
    agent().Add("ME");
    auto keep = link.gAgent;
    ExpectProgramEnd([&] { keep->Send(); }, kExitOk);
    EXPECT_EQ(host->agent_complete_calls, 0);
  }
}

TEST_F(BatchTest, FailingPostShowsTheErrorAndShutsDown) {
  host->on_post = [](const testing::Post&) { throw std::runtime_error("host is busy"); };
  // The OK queued here answers the error box that the failed post raises.
  platform.message_box_answers.push_back(platform::MessageResult::kOk);
  agent().Add("ME");
  ExpectProgramEnd([&] { agent().Send(); }, kExitFailure);
  ASSERT_FALSE(platform.message_boxes.empty());
  EXPECT_EQ(platform.message_boxes[0].text, "host is busy");
  EXPECT_EQ(platform.message_boxes[0].buttons, platform::MessageButtons::kOkCancel);
  // The host's count of completion calls reads one after the failed post.
  EXPECT_EQ(host->agent_complete_calls, 1);
}

TEST_F(BatchTest, ABatchPastThe16BitCountIsRefusedNotWrapped) {
  // 32767 is the largest signed 16-bit count.
  for (int i = 0; i < 32767; ++i) agent().Add("PM");
  EXPECT_EQ(agent().state().nCommands, 32767);
  try {
    agent().Add("PM");
    ADD_FAILURE() << "no overflow error";
  } catch (const common::AppError& e) {
    EXPECT_EQ(e.number(), common::kErrOverflow);
  }
  EXPECT_EQ(agent().state().nCommands, 32767);
  // The refused line never entered the batch: all 32767 earlier lines go out in one post.
  agent().Send();
  EXPECT_EQ(host->posts.at(0).lines.size(), 32767u);
  EXPECT_THAT(agent().state().asCommands, IsEmpty());
}

}  // namespace
}  // namespace host
