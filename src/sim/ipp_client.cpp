/*
 * Runs one I++ DME session over TCP. Call connects on demand (StartSession, then
 * SetCoordSystem(MachineCsy)) and sends any ClearAllErrors owed from an earlier severe error.
 * Exchange then sends one tagged command and reads lines until that command completes. Read takes
 * lines from the splitter and refills it from the connection until a deadline. Events (tag E0000)
 * that arrive during any exchange are queued for WaitForEvent. Fail handles every transport and
 * protocol fault: it drops the connection and resets the splitter, the queued events and the owed
 * clear, so the next Call starts a fresh session.
 */
#include "sim/ipp_client.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace sim {

namespace {

// A received line as a message repeats it.
std::string Excerpt(const std::string& line) {
  // A line is cut to 57 characters plus "..." so the excerpt stays at 60 characters inside the
  // quotes.
  return line.size() <= 60 ? "'" + line + "'" : "'" + line.substr(0, 57) + "...'";
}

std::string Seconds(int ms) {
  char text[32];
  // %g drops trailing zeros: 30000 gives "30 s", 1500 gives "1.5 s".
  std::snprintf(text, sizeof text, "%g s", ms / 1000.0);
  return text;
}

// "GoTo" of "GoTo(X(1), Y(2))".
std::string NameOf(const std::string& command) { return command.substr(0, command.find('(')); }

}  // namespace

IppClient::IppClient(IppClientOptions options) : options_(std::move(options)) {}

IppClient::~IppClient() { Close(); }

void IppClient::Log(const char* direction, const std::string& line) {
  if (options_.log) *options_.log << direction << line << '\n' << std::flush;
}

// The reason is logged before the state is reset. The exception is thrown only after the
// connection is gone, so callers can test connected().
[[noreturn]] void IppClient::Fail(const std::string& why) {
  Log("# ", why);
  connection_.reset();
  splitter_ = {};
  events_.clear();
  clear_errors_ = false;
  throw CommandError(why);
}

// Tags run from 00001 to 99999 and then wrap back to 00001, always zero-padded to five digits.
std::string IppClient::NextTag() {
  char tag[8];
  std::snprintf(tag, sizeof tag, "%05d", next_tag_);
  next_tag_ = next_tag_ == 99999 ? 1 : next_tag_ + 1;
  return tag;
}

void IppClient::Connect() {
  std::string error;
  const std::string where = options_.host + ":" + std::to_string(options_.port);
  Log("# ", "connecting to " + where);
  connection_ = platform::ConnectTcp(options_.host, options_.port, options_.timeout_ms, error);
  if (!connection_) Fail("the I++ DME server at " + where + " cannot be reached: " + error);
  // Uses Exchange, not Call, so connecting does not recurse into Connect or send an owed
  // ClearAllErrors on the new session.
  Exchange("StartSession()");
  // The wire speaks machine coordinates; Quillon keeps its own frames.
  Exchange("SetCoordSystem(MachineCsy)");
}

std::vector<ipp::Value> IppClient::Call(const std::string& command) {
  if (!connection_) Connect();
  if (clear_errors_) {
    // The flag is cleared before sending, so a failing ClearAllErrors does not leave another clear
    // owed.
    clear_errors_ = false;
    Exchange("ClearAllErrors()");
  }
  return Exchange(command);
}

std::vector<ipp::Value> IppClient::Exchange(const std::string& command) {
  const std::string tag = NextTag();
  const std::string line = tag + " " + command;
  Log("> ", line);
  std::string error;
  if (!connection_->Send(line + "\r\n", error))
    Fail("the connection to the I++ DME server is lost (" + error + ") sending " + NameOf(command));
  // A single deadline covers the whole command, acknowledgement through completion, not each line.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.timeout_ms);
  std::vector<ipp::Value> data;
  bool acknowledged = false;
  for (;;) {
    ipp::Reply reply = Read(deadline, NameOf(command));
    // An event may arrive in the middle of any command; it is kept for WaitForEvent rather than
    // dropped.
    if (reply.tag == ipp::kEventTag) {
      events_.push_back(std::move(reply.items));
      continue;
    }
    if (reply.tag != tag) continue;  // a late reply to an aborted command
    switch (reply.marker) {
      case '&':
        acknowledged = true;
        break;
      case '#':
        data.insert(data.end(), reply.items.begin(), reply.items.end());
        break;
      case '%':
        // '%' closes the command. Completion without an earlier '&' counts as a protocol fault and
        // drops the connection.
        if (!acknowledged)
          Fail("the I++ DME server completed " + NameOf(command) + " without acknowledging it");
        return data;
      default: {
        const auto e = ipp::ErrorOf(reply);
        const std::string text = e->text + " (I++ error " + e->number + ", severity " +
                                 std::to_string(e->severity) + ")";
        // A severe error throws but keeps the connection and owes a ClearAllErrors. Later lines
        // carrying this tag are skipped by the tag check of the next exchange. Severity 0 and 1
        // only warn, and reading continues.
        if (e->severity >= 2) {
          clear_errors_ = true;
          throw CommandError("the machine refused " + NameOf(command) + ": " + text);
        }
        if (options_.warn) options_.warn("The machine warns on " + NameOf(command) + ": " + text);
      }
    }
  }
}

ipp::Reply IppClient::Read(std::chrono::steady_clock::time_point deadline,
                           const std::string& waiting_for) {
  for (;;) {
    // Lines already buffered are returned before any new bytes are received.
    if (auto line = splitter_.Next()) {
      Log("< ", line->text);
      if (!line->fault.empty())
        Fail("the I++ DME server sent a malformed line (" + line->fault + ") during " +
             waiting_for);
      std::string why;
      auto reply = ipp::ParseReply(line->text, why);
      if (!reply)
        Fail("the I++ DME server sent a reply that does not parse (" + why + ") during " +
             waiting_for + ": " + Excerpt(line->text));
      return *reply;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // When the deadline has passed, a timeout is built directly instead of calling Receive with a
    // zero or negative wait.
    auto received = left.count() > 0 ? connection_->Receive(static_cast<int>(left.count()))
                                     : platform::TcpConnection::Received{
                                           platform::TcpConnection::Status::kTimeout, "", ""};
    switch (received.status) {
      case platform::TcpConnection::Status::kData:
        splitter_.Feed(received.bytes);
        break;
      case platform::TcpConnection::Status::kTimeout:
        Fail("the I++ DME server did not answer " + waiting_for + " within " +
             Seconds(options_.timeout_ms));
      case platform::TcpConnection::Status::kClosed:
        Fail("the I++ DME server closed the connection during " + waiting_for);
      case platform::TcpConnection::Status::kError:
        Fail("the connection to the I++ DME server failed during " + waiting_for + ": " +
             received.error);
    }
  }
}

// Events queued during earlier exchanges are returned first, oldest first. Non-event replies that
// arrive while waiting are discarded.
std::vector<ipp::Value> IppClient::WaitForEvent(int timeout_ms, const std::string& waiting_for) {
  if (!connection_) Connect();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  const int saved = options_.timeout_ms;
  for (;;) {
    if (!events_.empty()) {
      auto items = std::move(events_.front());
      events_.pop_front();
      return items;
    }
    // Swapped in so that the timeout message inside Read names this wait's limit. The saved value
    // is restored on the normal path and on the error path.
    options_.timeout_ms = timeout_ms;  // named in the message of a timeout
    ipp::Reply reply;
    try {
      reply = Read(deadline, waiting_for);
    } catch (...) {
      options_.timeout_ms = saved;
      throw;
    }
    options_.timeout_ms = saved;
    if (reply.tag == ipp::kEventTag) events_.push_back(std::move(reply.items));
  }
}

void IppClient::Close() {
  if (!connection_) return;
  const int saved = options_.timeout_ms;
  // Capped at 2 s so that closing, including from the destructor, does not wait the full command
  // timeout for EndSession.
  options_.timeout_ms = std::min(saved, 2000);
  try {
    Exchange("EndSession()");
  } catch (const CommandError&) {
    // The session ends with the connection all the same.
  }
  options_.timeout_ms = saved;
  connection_.reset();
}

}  // namespace sim
