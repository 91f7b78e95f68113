// quillon-ippd: Quillon's simulated machine served over I++ DME on the
// loopback address, for Quillon's own tests and for anyone writing an I++
// DME client. What the operator does at the machine comes from an operator
// script (--answers) or the terminal.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/platform.h"
#include "platform/tcp_socket.h"
#include "sim/ipp_serve.h"
#include "sim/profile.h"

namespace {

// Exit status for a failure before serving begins, returned through Fail; an exception escaping
// Run gives 3 instead, and a normal end gives 0.
constexpr int kExitStartFailed = 2;

const char kUsage[] =
    "Usage: quillon-ippd [OPTIONS] MACHINEKEY\n"
    "\n"
    "Serves the simulated machine MACHINEKEY (a built-in profile or a profile\n"
    "file) over I++ DME on 127.0.0.1.\n"
    "\n"
    "  --port N            the port (default 1294; 0: any free port, printed)\n"
    "  --answers FILE      operator script: \"touch ...\" for each point taken by\n"
    "                      hand, \"move bar face N to M\", \"key NAME\" for a key on\n"
    "                      the pendant (default: the terminal)\n"
    "  --tool NAME=A,B     a probe tool and its head angles (repeatable;\n"
    "                      default Probe1 at A0,B0)\n"
    "  --log FILE          every I++ line received and sent\n"
    "  --once              serve one client, then end\n";

// Prints the message on stderr with the program's prefix and returns kExitStartFailed, so each
// early return in Run fits on one line.
int Fail(const std::string& message) {
  std::cerr << "quillon-ippd: " << message << '\n';
  return kExitStartFailed;
}

// Splits NAME=A,B at the first '=' and the first ',' after it: "Probe2=90,-45" gives the name
// "Probe2" with angles 90 and -45. A repeated name keeps the angles given last.
bool ParseTool(const std::string& text, sim::IppServerOptions& options, std::string& error) {
  const auto eq = text.find('=');
  const auto comma = text.find(',', eq == std::string::npos ? 0 : eq);
  // An empty name as in "=0,0", a missing '=' or no comma after it are refused before any number
  // is read.
  if (eq == std::string::npos || eq == 0 || comma == std::string::npos) {
    error = "--tool expects NAME=A,B: " + text;
    return false;
  }
  try {
    std::size_t used_a = 0, used_b = 0;
    const std::string a = text.substr(eq + 1, comma - eq - 1), b = text.substr(comma + 1);
    const double angle_a = std::stod(a, &used_a), angle_b = std::stod(b, &used_b);
    // std::stod stops at the first character it cannot use, so "90x" would read as 90; comparing
    // the characters used with the length refuses such text. An empty angle makes std::stod throw,
    // which lands in the same catch.
    if (used_a != a.size() || used_b != b.size()) throw std::invalid_argument(text);
    options.tools[text.substr(0, eq)] = {angle_a, angle_b};
    return true;
  } catch (const std::exception&) {
    error = "--tool expects NAME=A,B with two angles: " + text;
    return false;
  }
}

int Run(const std::vector<std::string>& args) {
  int port = sim::ipp::kDefaultPort;
  std::string answers, log_path, key;
  std::vector<std::string> tools;
  bool once = false, help = false;
  CLI::App cli;
  cli.set_help_flag();
  cli.allow_windows_style_options(false);
  cli.add_option("--port", port)->check(CLI::Range(0, 65535));
  cli.add_option("--answers", answers);
  cli.add_option("--tool", tools);
  cli.add_option("--log", log_path);
  cli.add_flag("--once", once);
  cli.add_flag("-h,--help", help);
  cli.add_option("machinekey", key);
  // CLI11's parse of a vector takes the arguments in reverse order, last one first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    cli.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return Fail(std::string(e.what()) + "\n" + kUsage);
  }
  if (help) {
    std::cout << kUsage;
    return 0;
  }
  if (key.empty()) return Fail(std::string("no machine key\n") + kUsage);
  sim::IppServerOptions server_options;
  for (const auto& tool : tools) {
    std::string error;
    if (!ParseTool(tool, server_options, error)) return Fail(error);
  }
  std::string error;
  const auto profile = sim::FindProfile(key, error);
  if (!profile) return Fail(error);
  if (profile->link)
    return Fail("the profile " + key + " describes a linked machine, not a simulated one");

  // Declared before the console that reads from it, so the stream is destroyed after the console.
  std::ifstream script;
  std::unique_ptr<sim::OperatorConsole> console;
  if (answers.empty()) {
    console = std::make_unique<sim::OperatorConsole>(std::cin, std::cout);
  } else {
    if (!app::OpenOperatorScript(answers, script, error)) return Fail(error);
    console = std::make_unique<sim::OperatorConsole>(script, answers, std::cout, std::cerr);
  }
  std::ofstream log;
  if (!log_path.empty()) {
    log.open(log_path, std::ios::trunc | std::ios::binary);
    if (!log) return Fail("cannot write the log " + log_path);
  }
  sim::ConsoleOperator at_machine(*console);
  sim::IppServer server(*profile, at_machine, server_options);
  // Routes the script's "move bar face N to M" lines to the simulated machine, which reports what
  // it did, or why not, through the two strings.
  console->set_bar_mover([&server](int face, int to, std::string& done, std::string& why) {
    return server.machine().MoveBar(face, to, done, why);
  });
  // A pendant key named in the script is thrown as sim::KeyPressed rather than returned.
  console->set_key_handler([](const std::string& name) { throw sim::KeyPressed{name}; });
  // Listening starts only after the options, the profile, the operator input and the log have all
  // been checked, so a failed start never holds the port.
  const auto listener = platform::ListenTcp("127.0.0.1", port, error);
  if (!listener) return Fail("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + error);
  // listener->port() is the port actually bound, which differs from --port 0; std::endl flushes,
  // so a process reading this output sees the line at once.
  std::cout << "quillon-ippd: serving " << key << " over I++ DME on 127.0.0.1:" << listener->port()
            << std::endl;
  sim::ServeOptions options;
  options.log = log.is_open() ? &log : nullptr;
  options.clients = once ? 1 : 0;
  sim::ServeIpp(*listener, server, options);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Skips argv[0], the program's own name.
    return Run({argv + 1, argv + argc});
  } catch (const platform::ProgramEnd& end) {
    return end.exit_status;
  } catch (const std::exception& e) {
    std::cerr << "quillon-ippd: " << e.what() << '\n';
    // Any other exception ends with 3, kept apart from the start failures' 2.
    return 3;
  }
}
