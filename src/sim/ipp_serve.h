// quillon-ippd's serving loop: accepts I++ DME clients one after the other
// on a listener and answers their lines with an IppServer; and the operator
// at the served machine, through an operator console.
#pragma once

#include <atomic>
#include <iosfwd>

#include "platform/tcp_socket.h"
#include "sim/ipp_server.h"
#include "sim/operator_console.h"

namespace sim {

// The operator at the served machine: messages on the console, points by
// hand from its script or terminal, "key NAME" for a key on the pendant.
class ConsoleOperator : public ControllerIo {
 public:
  explicit ConsoleOperator(OperatorConsole& console);
  void Display(const std::string& text) override { console_.Show(text); }
  void Report(const std::string& line) override { console_.Show(line); }
  std::string AskText(const std::string& prompt) override;
  std::string AskYesNo(const std::string& prompt) override { return AskText(prompt); }
  double AskNumber(const std::string& prompt, bool integer) override;
  void AskTouch(const std::string& prompt,
                const std::function<bool(const std::string&, std::string&)>& accept) override {
    AskTouchOn(console_, prompt, accept);
  }

 private:
  OperatorConsole& console_;
};

struct ServeOptions {
  std::ostream* log = nullptr;  // every line received ("< ") and sent ("> ")
  int clients = 0;              // how many clients to serve; 0: no limit
  // Set from another thread to end the loop; it is looked at every 200 ms.
  const std::atomic<bool>* stop = nullptr;
};

// Serves clients on `listener` until `options.clients` have been served or
// `stop` is set. The operator's script running out ends it
// (platform::ProgramEnd).
void ServeIpp(platform::TcpListener& listener, IppServer& server, const ServeOptions& options);

}  // namespace sim
