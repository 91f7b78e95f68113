// Control words and the skip file of a partial run.
#include <cstdio>
#include <fstream>

#include "host_fixture.h"
#include "support/odd_files.h"

namespace host {
namespace {

class BlockControlTest : public HostFixture {
 protected:
  void SetUp() override { Attach(); }

  // Written in binary mode so CRLF and embedded bytes reach the file exactly as given; returns the
  // file's path.
  std::string WriteFile(const std::string& name, const std::string& content) {
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // A fresh agent whose program information file asks for a partial run.
  std::shared_ptr<Agent> PartialRunAgent(const std::string& skip_content) {
    const std::string skip = WriteFile("quillon_blocks.skp", skip_content);
    host->program_information_file =
        WriteFile("quillon_blocks.ini", "[Skip]\nPartialRun=1\nSkipFile=" + skip + "\n");
    // Drops the link's current agent before the new one is made; the new agent reads the program
    // information file during Initialize.
    link.gAgent.reset();
    auto fresh = objects.CreateAgent(kAgentProgId);
    EXPECT_TRUE(fresh->Initialize(host, ""));
    return fresh;
  }
};

TEST_F(BlockControlTest, ControlWordsAddMarkersOrErrors) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::vector<std::string> batch;
  };
  // Without a partial run every block executes.
  const std::vector<Case> cases = {
      {"executed block", {"BB B1", "PM", "EB"}, {"PM", "S0"}},
      {"skip subsequence of an executed block",
       {"BB B1", "BQ", "X1", "EQ", "EB"},
       {"S1", "X1", "S0", "S0"}},
      {"ten-character name", {"BB ABCDEFGHIJ", "EB"}, {"S0"}},
      {"eleven characters", {"BB ABCDEFGHIJK"}, {"~E -21,BB ABCDEFGHIJK"}},
      {"no name", {"BB"}, {"~E -21,BB"}},
      {"second block before the end", {"BB B1", "BB TOO-LONG-NAME"}, {"~E -14,BB TOO-LONG-NAME"}},
      {"end without block", {"EB"}, {"~E -15,EB"}},
      {"subsequence without block", {"BQ"}, {"~E -15,BQ"}},
      {"second subsequence", {"BB B", "BQ", "BQ"}, {"S1", "~E -16,BQ"}},
      {"end of subsequence after the block ended",
       {"BB B", "BQ", "EB", "EQ"},
       {"S1", "S0", "~E -17,EQ"}},
      {"end of subsequence never opened", {"BB B", "EQ"}, {"~E -17,EQ"}},
      {"arguments where none belong",
       {"BB B", "BQ X", "EQ X", "EB X"},
       {"~E -21,BQ X", "~E -21,EQ X", "~E -21,EB X"}},
      {"long forms", {"begblk b2", "begsseq", "endsseq", "endblk"}, {"S1", "S0", "S0"}},
      {"error halt words",
       {"ER yes", "ERRHLT NO", "ER", "ER MAYBE"},
       {"~E -21,ER", "~E -21,ER MAYBE"}},
  };
  // In an executed block BB adds nothing, BQ adds S1, and EQ and EB add S0. Names may have ten
  // characters; a faulty word becomes one error line holding the word as written: -14 for a block
  // opened inside another, -15 for EB or BQ with no block, -16 for a second BQ, -17 for EQ without
  // an open subsequence, -21 for a bad or missing argument.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new agent so no block or halt state carries over.
    link.gAgent.reset();
    auto fresh = objects.CreateAgent(kAgentProgId);
    ASSERT_TRUE(fresh->Initialize(host, ""));
    for (const auto& w : c.words) fresh->Add(w);
    EXPECT_EQ(fresh->state().asCommands, c.batch);
  }
}

TEST_F(BlockControlTest, RejectedWordsChangeNoState) {
  // The second BB is refused, so B1 stays the current block; ER MAYBE is refused and the halt flag
  // keeps its true, then ER NO clears it.
  agent().Add("BB B1");
  agent().Add("BB B2");
  EXPECT_EQ(agent().state().sCurrentBlock, "B1");
  agent().Add("ER MAYBE");
  EXPECT_TRUE(agent().state().bErrorHalt);
  agent().Add("ER NO");
  EXPECT_FALSE(agent().state().bErrorHalt);
}

TEST_F(BlockControlTest, PartialRunSkipsTheBlocksTheFileSays) {
  struct Case {
    const char* type;
    const char* block;
    bool skipped;
  };
  for (const Case& c : {Case{"TYPE=EXECUTE", "B1", false}, Case{"TYPE=EXECUTE", "B9", true},
                        Case{"TYPE=SKIP", "B1", true}, Case{"TYPE=SKIP", "B9", false}}) {
    SCOPED_TRACE(std::string(c.type) + " " + c.block);
    // The file lists only B1: an execute list skips B9, a skip list skips B1. A skipped block
    // yields four markers, an executed one three.
    auto fresh = PartialRunAgent(std::string(c.type) + "\nB1\n");
    fresh->Add(std::string("BB ") + c.block);
    fresh->Add("BQ");
    fresh->Add("EQ");
    fresh->Add("EB");
    const std::vector<std::string> skipped = {"S1", "S0", "S1", "S0"};
    const std::vector<std::string> executed = {"S1", "S0", "S0"};
    EXPECT_EQ(fresh->state().asCommands, c.skipped ? skipped : executed);
  }
}

TEST_F(BlockControlTest, SkipFileForms) {
  struct Case {
    const char* name;
    std::string content;
    bool result;
    bool execute_list;
    std::vector<std::string> names;
    std::vector<std::string> batch;
  };
  // Type lines and names ignore case and names are stored in upper case; '!' starts a comment,
  // blank and CR-ended lines are tolerated, trailing blanks and tabs go but leading blanks stay. A
  // file with no type line before its names fails with -11; a name over ten characters or junk
  // bytes fail with -12, keeping the names read so far.
  const std::vector<Case> cases = {
      {"execute list with comment",
       "type=execute ! blocks to run\r\nb1\r\n\r\nB2 ! second\r\n",
       true,
       true,
       {"B1", "B2"},
       {}},
      {"leading blanks stay in a name",
       "TYPE=SKIP\n  B1\nA B\t \n",
       true,
       false,
       {"  B1", "A B"},
       {}},
      {"both types on one line count as skip",
       "TYPE=EXECUTE TYPE=SKIP\nB1\n",
       true,
       false,
       {"B1"},
       {}},
      {"comments and blank lines only", "! nothing\n\n   \n", false, false, {}, {"~E -11,Init"}},
      {"names before the type line", "B1\nTYPE=SKIP\n", false, false, {}, {"~E -11,Init"}},
      {"name too long stops reading",
       "TYPE=EXECUTE\nB1\nELEVENCHARS\nB2\n",
       false,
       true,
       {"B1"},
       {"~E -12,Init"}},
      {"ten characters is fine", "TYPE=SKIP\nTENCHARS10\n", true, false, {"TENCHARS10"}, {}},
      // The type is found on a line of any length, the kept part or not.
      {"type beyond 4096 characters",
       std::string(5000, ' ') + "type=execute\nB1\n",
       true,
       true,
       {"B1"},
       {}},
      {"type across the 4096th character",
       std::string(4090, 'x') + "TYPE=SKIP TYPE=EXECUTE\nB1\n",
       true,
       false,
       {"B1"},
       {}},
      {"type after a comment on a long line",
       std::string(5000, 'x') + "!TYPE=SKIP\nB1\n",
       false,
       false,
       {},
       {"~E -11,Init"}},
      {"binary junk",
       "TYPE=SKIP\n" + std::string("\x01\x02\x03\0\xff\x80\x90\xa0\xb0\xc0\xd0\xe0\n", 13),
       false,
       false,
       {},
       {"~E -12,Init"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link.gAgent.reset();
    auto fresh = objects.CreateAgent(kAgentProgId);
    ASSERT_TRUE(fresh->Initialize(host, ""));
    EXPECT_EQ(fresh->ReadSkipFile(WriteFile("quillon_form.skp", c.content)), c.result);
    EXPECT_EQ(fresh->state().bExecuteList, c.execute_list);
    EXPECT_EQ(fresh->state().asBlockIds, c.names);
    EXPECT_EQ(fresh->state().asCommands, c.batch);
  }
}

TEST_F(BlockControlTest, SkipFileThatCannotBeReadIsMinus13) {
  EXPECT_FALSE(agent().ReadSkipFile(TempPath("no-such-file.skp")));
  EXPECT_FALSE(agent().ReadSkipFile(::testing::TempDir()));  // a folder
  // A pipe with no writer would block the open; a device may never end.
  int refused = 3;
  const std::string fifo = TempPath("fifo.skp");
  if (test_support::MakeNamedPipe(fifo)) {
    EXPECT_FALSE(agent().ReadSkipFile(fifo));
    std::remove(fifo.c_str());
    ++refused;
  }
  EXPECT_FALSE(agent().ReadSkipFile(test_support::Device()));
  // Missing file, folder and device are three refusals, and the pipe a fourth when one could be
  // made; each adds its own -13 line.
  EXPECT_EQ(agent().state().asCommands, std::vector<std::string>(refused, "~E -13,Init"));
}

TEST_F(BlockControlTest, SkipFileWhoseReadsFailIsMinus13AndTheAgentStaysAttached) {
  // This file opens, but every read of it fails with an I/O error.
  const std::string unreadable = test_support::UnreadableFile();
  if (unreadable.empty()) GTEST_SKIP() << "no file that opens but cannot be read";
  host->program_information_file =
      WriteFile("quillon_unreadable.ini", "[Skip]\nPartialRun=TRUE\nSkipFile=" + unreadable + "\n");
  link.gAgent.reset();
  auto fresh = objects.CreateAgent(kAgentProgId);
  // The failed read only adds an error line: Initialize still succeeds, the agent stays the
  // link's, and the partial run is off.
  EXPECT_TRUE(fresh->Initialize(host, ""));
  EXPECT_EQ(link.gAgent, fresh);
  EXPECT_FALSE(fresh->state().bPartialRun);
  EXPECT_THAT(fresh->state().asCommands, ::testing::ElementsAre("~E -13,Init"));
}

TEST_F(BlockControlTest, FailedExecuteListSkipsEveryBlock) {
  auto fresh = PartialRunAgent("TYPE=EXECUTE\nMUCH-TOO-LONG\n");
  EXPECT_FALSE(fresh->state().bPartialRun);
  fresh->Add("BB B1");
  // The -12 from reading comes first; with the partial run off, B1 then opens as a skipped block,
  // as its S1 after BB shows.
  EXPECT_EQ(fresh->state().asCommands, (std::vector<std::string>{"~E -12,Init", "S1"}));
}

TEST_F(BlockControlTest, HugeLinesAndLongListsAreBounded) {
  // An endless line is a name that is too long, read without holding it.
  const std::string huge =
      WriteFile("quillon_huge.skp", "TYPE=SKIP\n" + std::string(8 << 20, 'A') + "\nB1\n");
  // The huge line is refused as a name that is too long, and no names are kept.
  EXPECT_FALSE(agent().ReadSkipFile(huge));
  EXPECT_TRUE(agent().state().asBlockIds.empty());

  // A list longer than the 16-bit count can hold is refused, not wrapped.
  std::string many = "TYPE=SKIP\n";
  // 32768 names, one past the 16-bit limit: reading stops at 32767 and adds a -13 line.
  for (int i = 0; i < 32768; ++i) many += "B" + std::to_string(i) + "\n";
  link.gAgent.reset();
  auto fresh = objects.CreateAgent(kAgentProgId);
  ASSERT_TRUE(fresh->Initialize(host, ""));
  EXPECT_FALSE(fresh->ReadSkipFile(WriteFile("quillon_many.skp", many)));
  EXPECT_EQ(fresh->state().nBlockIds, 32767);
  EXPECT_EQ(fresh->state().asCommands.back(), "~E -13,Init");
}

}  // namespace
}  // namespace host
