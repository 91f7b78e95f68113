// The POSIX platform's own parts: the decimal separator of the user's
// locale (LC_NUMERIC).
#include "platform/posix/posix_platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/console/terminal_channel.h"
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
