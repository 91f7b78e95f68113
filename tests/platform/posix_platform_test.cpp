// The POSIX platform's message queue and its terminal dialogs.
#include "platform/posix/posix_platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform/posix/terminal_channel.h"
#include "texts/number_format.h"

namespace platform {
namespace {

struct Terminal {
  explicit Terminal(const std::string& input) : in(input), channel(in, out) {}
  std::istringstream in;
  std::ostringstream out;
  TerminalChannel channel;
  PosixPlatform platform{channel, {"demo", false, "/opt/quillon"}};
};

TEST(PosixPlatformTest, AMessageFromAnotherThreadWakesAnEndlessWait) {
  Terminal t("");
  bool delivered = false;
  std::thread poster([&] { t.platform.PostMessage([&] { delivered = true; }); });
  while (!delivered) t.platform.WaitForMessages(std::nullopt);
  poster.join();
  EXPECT_TRUE(delivered);
}

TEST(PosixPlatformTest, MessagesWaitUntilTheyAreDue) {
  Terminal t("");
  int order = 0, first = 0, second = 0;
  t.platform.PostMessageAt(t.platform.TickCount() + 60'000, [&] { second = ++order; });
  t.platform.PostMessage([&] { first = ++order; });
  t.platform.ProcessPendingMessages();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  const Tick deadline = t.platform.TickCount() + 5;
  EXPECT_FALSE(t.platform.WaitForMessages(deadline));
  EXPECT_GE(t.platform.TickCount(), deadline);
}

TEST(PosixPlatformTest, MessageBoxAnswersFromTheTerminal) {
  struct Case {
    std::string input;
    MessageButtons buttons;
    DefaultButton default_button;
    MessageResult expected;
  };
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
    Terminal t(c.input);
    MessageBoxRequest box;
    box.text = "Go on?";
    box.buttons = c.buttons;
    box.default_button = c.default_button;
    EXPECT_EQ(t.platform.MessageBox(box), c.expected);
    EXPECT_NE(t.out.str().find("Go on?"), std::string::npos);
  }
}

TEST(PosixPlatformTest, InputBoxTakesTheLineThePresetOnEnterOrCancelsAtEndOfInput) {
  Terminal t("  3 \r\n\n");
  EXPECT_EQ(t.platform.InputBox("Choice", "Menu", "1"), "  3 ");
  EXPECT_EQ(t.platform.InputBox("Choice", "Menu", "1"), "1");
  EXPECT_EQ(t.platform.InputBox("Choice", "Menu", "1"), "");
  EXPECT_NE(t.out.str().find("[Menu] Choice [1]"), std::string::npos);
}

TEST(PosixPlatformTest, KnowsItsOwnFolder) {
  Terminal t("");
  EXPECT_EQ(t.platform.AppFolder(), "/opt/quillon");
  EXPECT_FALSE(ExecutableFolder().empty());
}

TEST(PosixPlatformTest, ReportNumbersTakeTheRegionalDecimalSeparator) {
  // A German locale, compiled once and kept in the temporary folder (it
  // takes seconds), where it can be made.
  const std::string folder = ::testing::TempDir() + "quillon_locales";
  const std::string make = "test -e '" + folder + "/de_DE.UTF-8/LC_NUMERIC' || { t='" + folder +
                           "." + std::to_string(::getpid()) + "'; mkdir -p \"$t\" && " +
                           "localedef -i de_DE -f UTF-8 \"$t/de_DE.UTF-8\" >/dev/null 2>&1 && " +
                           "{ mv -T \"$t\" '" + folder + "' 2>/dev/null || rm -rf \"$t\"; }; }";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot make a German locale";
  // The separator is read once per process: ask in a process of its own.
  EXPECT_EXIT(
      {
        ::setenv("LOCPATH", folder.c_str(), 1);
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        Terminal t("");
        const char separator = t.platform.DecimalSeparator();
        const bool ok = separator == ',' &&
                        texts::FormatField(-3.14159, "####0.000", separator) == "   -3,142" &&
                        texts::NumToText(-3.5) == "-3.5";  // command texts keep the period
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
