// The terminal open-file dialog of the POSIX platform, with a scripted
// operator, and the plain stream mode of the terminal channel.
#include "platform/console/terminal_file_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/console/terminal_channel.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Records every shown line and the kind and folder of each question, and answers from the queue in
// order. An empty queue answers with nullopt, as end of input would.
class ScriptedOperator : public OperatorChannel {
 public:
  void Show(const std::string& text) override { shown.push_back(text); }
  std::optional<std::string> Ask(const std::string&, AnswerKind kind,
                                 const std::string& folder) override {
    kinds.push_back(kind);
    folders.push_back(folder);
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<std::string> answers;
  std::vector<std::string> shown;
  std::vector<AnswerKind> kinds;
  std::vector<std::string> folders;
};

// The root holds two .dat files differing in case, a .txt, a hidden .dat and a sub folder with a
// file of its own.
class TerminalFileDialogTest : public ::testing::Test {
 protected:
  TerminalFileDialogTest() {
    // Anything left from an earlier run under the same name is removed before the files are made.
    fs::remove_all(root);
    fs::create_directories(root / "sub");
    for (const char* name : {"a.dat", "B.DAT", "c.txt", ".hidden.dat", "sub/inner.dat"}) {
      std::ofstream(root / name) << "MOORE\n";
    }
    request.title = "Select Data File";
    request.filter = "Data Files (*.dat)|*.dat|All Files (*.*)|*.*";
    request.initial_dir = root.string();
  }
  ~TerminalFileDialogTest() override { fs::remove_all(root); }

  // Every call shares op, so answers are consumed and shown lines accumulate across calls within
  // one test.
  std::string Run() { return RunTerminalFileDialog(op, request); }
  bool ShownLine(const std::string& line) const {
    return std::find(op.shown.begin(), op.shown.end(), line) != op.shown.end();
  }

  // Per process: CTest runs the tests of this suite in parallel.
  fs::path root =
      fs::temp_directory_path() / ("quillon_file_dialog_test_" + std::to_string(::getpid()));
  FileDialogRequest request;
  ScriptedOperator op;
};

// Expected listing: the title first, then the folder, then the filter description. Matching
// entries follow, indented two spaces, with folders marked by "/". Case is ignored and dot-files
// are hidden. The answer loses its trailing space, keeps the inner one and is joined to the
// folder.
TEST_F(TerminalFileDialogTest, ShowsTitleFolderAndTheDataFilesAndTakesANewName) {
  op.answers = {"new bar.dat "};
  EXPECT_EQ(Run(), (root / "new bar.dat").string());
  EXPECT_EQ(op.shown.front(), "Select Data File");
  EXPECT_TRUE(ShownLine("Folder: " + root.string()));
  EXPECT_TRUE(ShownLine("Data Files (*.dat):"));
  EXPECT_TRUE(ShownLine("  a.dat"));
  EXPECT_TRUE(ShownLine("  B.DAT"));
  EXPECT_TRUE(ShownLine("  sub/"));
  EXPECT_FALSE(ShownLine("  c.txt"));
  EXPECT_FALSE(ShownLine("  .hidden.dat"));
  EXPECT_THAT(op.kinds, ElementsAre(AnswerKind::kFileName));
  EXPECT_THAT(op.folders, ElementsAre(root.string()));
}

// An answer of spaces only and the end of answers both cancel with empty text.
TEST_F(TerminalFileDialogTest, EmptyAnswerOrEndOfInputCancels) {
  op.answers = {"   "};
  EXPECT_EQ(Run(), "");
  op.answers.clear();
  EXPECT_EQ(Run(), "");
}

// A pattern answer lists the folder again with that pattern, and a folder answer moves into it. A
// later relative name resolves there, so ../sub/inner.dat from sub gives root/sub/inner.dat.
TEST_F(TerminalFileDialogTest, APatternListsAgainAndAFolderOpensIt) {
  op.answers = {"*.*", "sub", "../sub/inner.dat"};
  EXPECT_EQ(Run(), (root / "sub" / "inner.dat").string());
  EXPECT_TRUE(ShownLine("  c.txt"));
  EXPECT_TRUE(ShownLine("Folder: " + (root / "sub").string()));
  EXPECT_EQ(op.folders.back(), (root / "sub").string());
}

// An absolute answer comes back as typed, whether or not its folder exists. With no starting
// folder, names are joined to the current directory.
TEST_F(TerminalFileDialogTest, AnAbsoluteNameIsTakenAsTypedAndAMissingFolderFallsBack) {
  const std::string elsewhere = (fs::temp_directory_path() / "elsewhere" / "x.dat").string();
  op.answers = {elsewhere};
  EXPECT_EQ(Run(), elsewhere);
  request.initial_dir = "";
  op.answers = {"y.dat"};
  EXPECT_EQ(Run(), (fs::current_path() / "y.dat").string());
}

// filter_index counts from 1, so 2 picks the second description and pattern pair.
TEST_F(TerminalFileDialogTest, TheSecondFilterCanBeSelected) {
  request.filter_index = 2;
  op.answers = {""};
  Run();
  EXPECT_TRUE(ShownLine("All Files (*.*):"));
  EXPECT_TRUE(ShownLine("  c.txt"));
}

// The filter alternates description and pattern list, and patterns are split at ";". A trailing
// description without patterns is dropped.
TEST(ParseFilter, ReadsDescriptionAndPatternPairs) {
  const auto pairs = ParseFilter("Data Files (*.dat)|*.dat|Text|*.txt;*.csv|Dangling");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].description, "Data Files (*.dat)");
  EXPECT_THAT(pairs[0].patterns, ElementsAre("*.dat"));
  EXPECT_THAT(pairs[1].patterns, ElementsAre("*.txt", "*.csv"));
  EXPECT_TRUE(ParseFilter("").empty());
}

// ? takes exactly one character and * spans dots. The pattern must cover the whole name, so
// bar.dat.bak fails *.dat.
TEST(MatchesPattern, IgnoresCaseAndTreatsStarDotStarAsEverything) {
  EXPECT_TRUE(MatchesPattern("bar1.DAT", "*.dat"));
  EXPECT_TRUE(MatchesPattern("README", "*.*"));
  EXPECT_TRUE(MatchesPattern("bar12.dat", "bar??.dat"));
  EXPECT_TRUE(MatchesPattern("a.b.dat", "*.*.dat"));
  EXPECT_FALSE(MatchesPattern("bar1.dat", "bar??.dat"));
  EXPECT_FALSE(MatchesPattern("bar.dat.bak", "*.dat"));
}

// With a single match, insert holds the rest of its name, and a folder ends in "/". A prefix with
// a folder part completes inside that folder. Several matches give no insert but the candidates in
// the order shown, and an absolute prefix ignores the given folder.
TEST_F(TerminalFileDialogTest, CompletesAUniqueNameOrListsTheCandidates) {
  std::ofstream(root / "ab.dat") << "";
  auto one = CompleteFileName("B", root.string());
  EXPECT_EQ(one.insert, ".DAT");
  EXPECT_TRUE(one.candidates.empty());
  auto folder = CompleteFileName("su", root.string());
  EXPECT_EQ(folder.insert, "b/");
  auto inner = CompleteFileName("sub/in", root.string());
  EXPECT_EQ(inner.insert, "ner.dat");
  auto many = CompleteFileName("a", root.string());
  EXPECT_EQ(many.insert, "");
  EXPECT_THAT(many.candidates, ElementsAre("a.dat", "ab.dat"));
  auto none = CompleteFileName("zz", root.string());
  EXPECT_EQ(none.insert, "");
  EXPECT_TRUE(none.candidates.empty());
  auto absolute = CompleteFileName(root.string() + "/c", "/");
  EXPECT_EQ(absolute.insert, ".txt");
}

// On plain streams editing is off. Ask writes the prompt and " > ", or just "> " when the prompt
// is empty, and reads one line without its "\r". End of input gives nullopt and a closing newline.
TEST(TerminalChannel, PlainStreamsReadOneLinePerAnswer) {
  std::istringstream in("first\r\nsecond\n");
  std::ostringstream out;
  TerminalChannel channel(in, out);
  EXPECT_FALSE(channel.editing());
  channel.Show("Hello");
  EXPECT_EQ(channel.Ask("Name"), "first");
  EXPECT_EQ(channel.Ask("File", AnswerKind::kFileName, "/tmp"), "second");
  EXPECT_EQ(channel.Ask(""), std::nullopt);
  EXPECT_EQ(out.str(), "Hello\nName > File > > \n");
}

}  // namespace
}  // namespace platform
