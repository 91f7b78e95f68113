// The system's platform (POSIX or Win32): its message queue, and its dialogs
// held at the terminal.
#include "platform/system_platform.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/console/terminal_channel.h"
#include "platform/interrupt.h"

namespace platform {
namespace {

// Members are built in declaration order, so the streams must stay above the channel that reads
// and writes them, and the channel above the platform made from it; platform is a reference into
// system and lives as long as it.
struct Terminal {
  explicit Terminal(const std::string& input) : in(input), channel(in, out) {}
  std::istringstream in;
  std::ostringstream out;
  TerminalChannel channel;
  // The folder given here is what AppFolder reports, as KnowsItsOwnFolder checks.
  std::unique_ptr<Platform> system =
      MakeSystemPlatform(channel, {"demo", false, "/opt/quillon", DialogStyle::kConsole});
  Platform& platform = *system;
};

TEST(SystemPlatformTest, AMessageFromAnotherThreadWakesAnEndlessWait) {
  Terminal t("");
  bool delivered = false;
  // The message is posted from a second thread while the main thread may already be in an endless
  // wait.
  std::thread poster([&] { t.platform.PostMessage([&] { delivered = true; }); });
  while (!delivered) t.platform.WaitForMessages(std::nullopt);
  poster.join();
  EXPECT_TRUE(delivered);
}

TEST(SystemPlatformTest, AnInterruptEndsTheProgramFromItsNextWait) {
  InterruptRelay relay;
  EXPECT_FALSE(relay.Relay());  // nothing attached: the process ends at once
  Terminal t("");
  // Attached before the interrupt thread starts, so that Relay finds a platform to end instead of
  // answering false as above.
  relay.Attach(&t.platform);
  bool relayed = false;
  // The interrupt arrives on a thread of its own, as a signal or the
  // console's control handler does.
  std::thread interrupt([&] { relayed = relay.Relay(); });
  // Zero stays if the loop were left without a ProgramEnd, which fails the check against
  // kExitInterrupted.
  int status = 0;
  try {
    // Waits with no deadline forever; the only way out is the ProgramEnd thrown from a wait once
    // the interrupt has been relayed.
    for (;;) t.platform.WaitForMessages(std::nullopt);
  } catch (const ProgramEnd& end) {
    status = end.exit_status;
  }
  relay.Stop();  // the program ends, within the grace
  // Joined before relayed is read, so the value written on the other thread is complete.
  interrupt.join();
  EXPECT_EQ(status, kExitInterrupted);
  EXPECT_TRUE(relayed);
  EXPECT_TRUE(relay.Relay());  // once ending, a further interrupt changes nothing
}

TEST(SystemPlatformTest, MessagesWaitUntilTheyAreDue) {
  Terminal t("");
  int order = 0, first = 0, second = 0;
  // Due 60'000 ticks from now, so it is not yet due at any point below.
  t.platform.PostMessageAt(t.platform.TickCount() + 60'000, [&] { second = ++order; });
  t.platform.PostMessage([&] { first = ++order; });
  // Only the message that is already due runs: first becomes 1 and second stays 0.
  t.platform.ProcessPendingMessages();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // A wait with a deadline 5 ticks away and nothing due returns false, and not before the
  // deadline.
  const Tick deadline = t.platform.TickCount() + 5;
  EXPECT_FALSE(t.platform.WaitForMessages(deadline));
  EXPECT_GE(t.platform.TickCount(), deadline);
}

TEST(SystemPlatformTest, MessageBoxAnswersFromTheTerminal) {
  struct Case {
    std::string input;
    MessageButtons buttons;
    DefaultButton default_button;
    MessageResult expected;
  };
  // Input lines are matched without regard to case ("NO" is No). An empty line picks the default
  // button (kSecond gives No, kFirst gives Yes), an unknown line ("maybe") is asked again, and end
  // of input gives No for Yes/No, Ok for Ok alone.
  const Case cases[] = {
      {"y\n", MessageButtons::kYesNo, DefaultButton::kFirst, MessageResult::kYes},
      {"NO\n", MessageButtons::kYesNo, DefaultButton::kFirst, MessageResult::kNo},
      {"\n", MessageButtons::kYesNo, DefaultButton::kSecond, MessageResult::kNo},
      {"\n", MessageButtons::kYesNo, DefaultButton::kFirst, MessageResult::kYes},
      {"maybe\nyes\n", MessageButtons::kYesNo, DefaultButton::kFirst, MessageResult::kYes},
      {"", MessageButtons::kYesNo, DefaultButton::kFirst, MessageResult::kNo},
      {"cancel\n", MessageButtons::kOkCancel, DefaultButton::kFirst, MessageResult::kCancel},
      {"\n", MessageButtons::kOkCancel, DefaultButton::kFirst, MessageResult::kOk},
      {"", MessageButtons::kOk, DefaultButton::kFirst, MessageResult::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // A fresh terminal for each case, so no case reads input left over from another.
    Terminal t(c.input);
    MessageBoxRequest box;
    box.text = "Go on?";
    box.buttons = c.buttons;
    box.default_button = c.default_button;
    EXPECT_EQ(t.platform.MessageBox(box), c.expected);
    // The question itself must have been written to the terminal.
    EXPECT_NE(t.out.str().find("Go on?"), std::string::npos);
  }
}

TEST(SystemPlatformTest, InputBoxTakesTheLineThePresetOnEnterOrCancelsAtEndOfInput) {
  // Input: a line with blanks around "3" ending in CR LF, then an empty line, then end of input.
  Terminal t("  3 \r\n\n");
  // The blanks are kept and the CR is dropped.
  EXPECT_EQ(t.platform.InputBox("Choice", "Menu", "1"), "  3 ");
  // An empty line gives the preset "1"; the third call meets end of input and gets "", a cancel.
  EXPECT_EQ(t.platform.InputBox("Choice", "Menu", "1"), "1");
  EXPECT_EQ(t.platform.InputBox("Choice", "Menu", "1"), "");
  // Prompt layout: title in brackets, the prompt, then the preset in brackets.
  EXPECT_NE(t.out.str().find("[Menu] Choice [1]"), std::string::npos);
}

TEST(SystemPlatformTest, ReplaceFileSwapsTheWholeFileOrLeavesItAlone) {
  Terminal t("");
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "quillon-replace-test";
  // Cleared first so files left by an earlier run cannot change the count of entries below.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "bar.dat").string();
  std::string error;
  ASSERT_TRUE(t.platform.ReplaceFile(file, "first\n", error)) << error;
  ASSERT_TRUE(t.platform.ReplaceFile(file, "second\nline\n", error)) << error;
  // Read in binary so the bytes compare exactly, with no newline translation.
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "second\nline\n");
  in.close();
  // A folder that does not exist: an error, and nothing left behind.
  EXPECT_FALSE(t.platform.ReplaceFile((folder / "none" / "x.dat").string(), "x", error));
  EXPECT_FALSE(error.empty());
  // Counts everything in the folder; only bar.dat may be there after the failed replace.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 1);  // no temporary file stays
  std::filesystem::remove_all(folder);
}

TEST(SystemPlatformTest, KnowsItsOwnFolder) {
  Terminal t("");
  EXPECT_EQ(t.platform.AppFolder(), "/opt/quillon");
  // ExecutableFolder is a free function and needs no platform.
  EXPECT_FALSE(ExecutableFolder().empty());
}

// Results files and the history live in a folder of Quillon's own inside the
// user's data folder (the XDG rule itself is checked with the history's
// default location).
TEST(SystemPlatformTest, KeepsTheUsersDataInAFolderOfItsOwn) {
  const std::filesystem::path folder = DataFolder();
  ASSERT_FALSE(folder.empty());
  std::string name = folder.filename().string();
  // Lower-cased so the last folder name passes whether it is spelt "Quillon" or "quillon".
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(name, "quillon") << folder;
  // The folder must sit inside another one, not at a root.
  EXPECT_TRUE(folder.has_parent_path()) << folder;
}

}  // namespace
}  // namespace platform
