// TCP connections for machine links: a client connection with bounded
// waits, and a listener for servers. Every wait has a deadline; nothing
// here spins.
#pragma once

#include <memory>
#include <string>

namespace platform {

class TcpConnection {
 public:
  enum class Status { kData, kTimeout, kClosed, kError };
  struct Received {
    Status status = Status::kError;
    std::string bytes;  // with kData
    std::string error;  // with kError
  };
  virtual ~TcpConnection() = default;
  // Sends all of `bytes`; false with `error` set when the peer is gone.
  virtual bool Send(const std::string& bytes, std::string& error) = 0;
  // Waits up to `timeout_ms` for bytes from the peer (-1: no limit).
  virtual Received Receive(int timeout_ms) = 0;
};

class TcpListener {
 public:
  virtual ~TcpListener() = default;
  // The port it listens on (the one the system chose for port 0).
  virtual int port() const = 0;
  // Waits up to `timeout_ms` (-1: no limit) for a client; null on timeout
  // or error (`error` set on error).
  virtual std::unique_ptr<TcpConnection> Accept(int timeout_ms, std::string& error) = 0;
};

// Connects to `host` (a name or an address) at `port` within `timeout_ms`;
// null with `error` set when it cannot.
std::unique_ptr<TcpConnection> ConnectTcp(const std::string& host, int port, int timeout_ms,
                                          std::string& error);
// Listens on `address` (a numeric address, for example "127.0.0.1") at
// `port` (0: any free port); null with `error` set when it cannot.
std::unique_ptr<TcpListener> ListenTcp(const std::string& address, int port, std::string& error);

}  // namespace platform
