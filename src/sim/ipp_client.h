// The client side of an I++ DME session: connects, starts and ends the
// session, sends one command at a time with a unique tag and waits for its
// acknowledgement and completion, reads data replies, errors by severity and
// the server's events. Every fault (no server, a lost connection, a reply
// that does not parse, a server that stops answering) is a CommandError
// with one clear line; after it the connection is dropped, and the next
// command connects again.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/tcp_socket.h"
#include "sim/ipp_protocol.h"
#include "sim/machine.h"

namespace sim {

struct IppClientOptions {
  std::string host = "127.0.0.1";
  int port = ipp::kDefaultPort;
  int timeout_ms = 30000;
  std::ostream* log = nullptr;  // every line sent ("> ") and received ("< ")
  // Warnings (errors of severity 0 and 1) the server sends.
  std::function<void(const std::string&)> warn;
};

class IppClient {
 public:
  explicit IppClient(IppClientOptions options);
  // Ends the session when one is open.
  ~IppClient();

  // Sends `command` (without tag) and waits until it is complete; returns
  // the items of its data replies. A server error of severity 2 or more is
  // a CommandError; ClearAllErrors() goes before the next command.
  std::vector<ipp::Value> Call(const std::string& command);
  // Waits up to `timeout_ms` for an event (tag E0000); returns its items.
  std::vector<ipp::Value> WaitForEvent(int timeout_ms, const std::string& waiting_for);
  // Ends the session and closes the connection (errors are ignored).
  void Close();
  bool connected() const { return connection_ != nullptr; }

 private:
  void Connect();
  // Sends one tagged command and reads its replies.
  std::vector<ipp::Value> Exchange(const std::string& command);
  // The next reply line; a fault drops the connection and throws.
  ipp::Reply Read(std::chrono::steady_clock::time_point deadline, const std::string& waiting_for);
  [[noreturn]] void Fail(const std::string& why);
  void Log(const char* direction, const std::string& line);
  std::string NextTag();

  IppClientOptions options_;
  std::unique_ptr<platform::TcpConnection> connection_;
  ipp::LineSplitter splitter_;
  std::deque<std::vector<ipp::Value>> events_;
  int next_tag_ = 1;
  bool clear_errors_ = false;
};

}  // namespace sim
