/*
 * Runs the network side of the simulated server. ServeIpp accepts one client at a time and hands
 * it to ServeClient. ServeClient feeds received bytes into a LineSplitter and answers each
 * complete line through the shared IppServer, sending all reply lines for one line in a single
 * Send. When a stop flag is given, it is checked between waits of kStopCheckMs. ConsoleOperator
 * forwards the machine's operator questions to an OperatorConsole.
 */
#include "sim/ipp_serve.h"

#include <ostream>

#include "sim/text_util.h"

namespace sim {

namespace {

constexpr int kStopCheckMs = 200;

void Log(std::ostream* log, const char* direction, const std::string& line) {
  if (log) *log << direction << line << '\n' << std::flush;
}

// Answers one client until it ends its session or goes away.
void ServeClient(platform::TcpConnection& connection, IppServer& server,
                 const ServeOptions& options) {
  ipp::LineSplitter splitter;
  server.NewClient();
  // Without a stop flag the wait is -1, which is passed on to Receive as it is.
  const int wait = options.stop ? kStopCheckMs : -1;
  for (;;) {
    if (options.stop && options.stop->load()) return;
    const auto received = connection.Receive(wait);
    if (received.status == platform::TcpConnection::Status::kTimeout) continue;
    if (received.status != platform::TcpConnection::Status::kData) {
      Log(options.log, "# ", "the client is gone");
      return;
    }
    splitter.Feed(received.bytes);
    while (auto line = splitter.Next()) {
      Log(options.log, "< ", line->text);
      // A line the splitter already found faulty is never parsed; the server answers it with a
      // protocol error.
      const auto replies =
          line->fault.empty() ? server.Handle(line->text) : server.Malformed(line->fault);
      std::string bytes;
      for (const auto& reply : replies) {
        Log(options.log, "> ", reply);
        bytes += reply + "\r\n";
      }
      std::string error;
      if (!connection.Send(bytes, error)) {
        Log(options.log, "# ", "the client is gone: " + error);
        return;
      }
      // Returning after EndSession's replies drops any further lines already received in the same
      // chunk.
      if (server.ended()) return;
    }
  }
}

}  // namespace

ConsoleOperator::ConsoleOperator(OperatorConsole& console) : console_(console) {}

std::string ConsoleOperator::AskText(const std::string& prompt) {
  const auto answer = console_.Ask(prompt);
  if (!answer) console_.InputEnded(prompt);
  return *answer;
}

// The integer flag is not used: any text ParseNumber reads is accepted, and otherwise the question
// is asked again.
double ConsoleOperator::AskNumber(const std::string& prompt, bool) {
  for (;;) {
    if (const auto n = ParseNumber(AskText(prompt))) return *n;
    console_.Show("Please enter a number.");
  }
}

void ServeIpp(platform::TcpListener& listener, IppServer& server, const ServeOptions& options) {
  const int wait = options.stop ? kStopCheckMs : -1;
  for (int served = 0; options.clients == 0 || served < options.clients;) {
    if (options.stop && options.stop->load()) return;
    std::string error;
    const auto connection = listener.Accept(wait, error);
    if (!connection) {
      // An Accept with no connection and no error is a timeout, so the loop checks the stop flag
      // again.
      if (error.empty()) continue;  // no client yet
      Log(options.log, "# ", "accept failed: " + error);
      return;
    }
    Log(options.log, "# ", "a client connected");
    ServeClient(*connection, server, options);
    ++served;
  }
}

}  // namespace sim
