// TCP connections on Winsock: non-blocking sockets with a deadline for every
// wait (select(), which also reports a refused connect; WSAPoll does not on
// every Windows), handles that no child process inherits, and the socket
// errors a technician meets in the words the POSIX build uses.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "platform/tcp_socket.h"
#include "platform/win32/win32_text.h"
// After Winsock's headers, which must come before <windows.h>.
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

// The readable text of a Winsock error: the errors of a machine link in
// the POSIX build's words, the system's message for any other.
std::string ErrorText(int code) {
  switch (code) {
    case WSAECONNREFUSED:
      return "Connection refused";
    case WSAETIMEDOUT:
      return "Connection timed out";
    case WSAECONNRESET:
      return "Connection reset by peer";
    case WSAECONNABORTED:
      return "Software caused connection abort";
    case WSAENETUNREACH:
      return "Network is unreachable";
    case WSAEHOSTUNREACH:
      return "No route to host";
    case WSAENETDOWN:
      return "Network is down";
    case WSAEADDRINUSE:
      return "Address already in use";
    case WSAEADDRNOTAVAIL:
      return "Cannot assign requested address";
    case WSAHOST_NOT_FOUND:
      return "Name or service not known";
    case WSATRY_AGAIN:
      return "Temporary failure in name resolution";
    default:
      return win32::ErrorText(static_cast<unsigned long>(code));
  }
}

// Winsock in use for the life of the object. The system counts WSAStartup
// and WSACleanup per process, so every connection and listener holds one
// of its own, and so do ConnectTcp and ListenTcp while they work.
class WinsockInUse {
 public:
  WinsockInUse() {
    WSADATA data;
    error_ = WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinsockInUse() {
    if (error_ == 0) WSACleanup();
  }
  WinsockInUse(const WinsockInUse&) = delete;
  WinsockInUse& operator=(const WinsockInUse&) = delete;
  // Empty when Winsock started, else why not.
  std::string Failure() const {
    return error_ == 0 ? "" : "Winsock does not start: " + ErrorText(error_);
  }

 private:
  int error_ = 0;
};

// A socket closed when the object goes, unless released.
class OwnedSocket {
 public:
  explicit OwnedSocket(SOCKET s) : s_(s) {}
  ~OwnedSocket() {
    if (s_ != INVALID_SOCKET) closesocket(s_);
  }
  OwnedSocket(const OwnedSocket&) = delete;
  OwnedSocket& operator=(const OwnedSocket&) = delete;
  SOCKET get() const { return s_; }
  bool valid() const { return s_ != INVALID_SOCKET; }
  SOCKET release() { return std::exchange(s_, INVALID_SOCKET); }

 private:
  SOCKET s_;
};

// A TCP socket that a program started from Quillon does not inherit.
SOCKET NewSocket(int family) {
  return WSASocketW(family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                    WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

enum class Ready { kToRead, kToWrite };

// Waits until `s` is ready for `what` for up to `timeout_ms` (-1: no
// limit): 1 when it is (or, waiting to write, when its connect failed), 0
// when the time ran out, SOCKET_ERROR on an error (WSAGetLastError).
int WaitFor(SOCKET s, Ready what, int timeout_ms) {
  fd_set ready, failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(s, &ready);
  FD_SET(s, &failed);
  timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  const bool to_read = what == Ready::kToRead;
  return select(0, to_read ? &ready : nullptr, to_read ? nullptr : &ready,
                to_read ? nullptr : &failed, timeout_ms < 0 ? nullptr : &limit);
}

// The milliseconds left until `deadline` (-1 stays no limit).
int MsLeft(std::chrono::steady_clock::time_point deadline, int timeout_ms) {
  if (timeout_ms < 0) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

class WinsockConnection : public TcpConnection {
 public:
  // Takes `s` over; it is made non-blocking, so that no wait is unbounded.
  explicit WinsockConnection(SOCKET s) : socket_(s) {
    u_long on = 1;
    ioctlsocket(socket_.get(), FIONBIO, &on);
    const BOOL no_delay = TRUE;
    setsockopt(socket_.get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay),
               sizeof no_delay);
  }

  bool Send(const std::string& bytes, std::string& error) override {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size() - sent, 1 << 20));
      const int n = send(socket_.get(), bytes.data() + sent, chunk, 0);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      const int code = n == SOCKET_ERROR ? WSAGetLastError() : 0;
      if (code == WSAEWOULDBLOCK) {
        if (WaitFor(socket_.get(), Ready::kToWrite, 10000) > 0) continue;
        error = "the peer takes no data";
        return false;
      }
      error = code != 0 ? ErrorText(code) : "the connection is closed";
      return false;
    }
    return true;
  }

  Received Receive(int timeout_ms) override {
    Received r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      const int ready = WaitFor(socket_.get(), Ready::kToRead, MsLeft(deadline, timeout_ms));
      if (ready == 0) {
        r.status = Status::kTimeout;
        return r;
      }
      if (ready == SOCKET_ERROR) {
        r.error = ErrorText(WSAGetLastError());
        return r;
      }
      char buffer[4096];
      const int n = recv(socket_.get(), buffer, sizeof buffer, 0);
      if (n > 0) {
        r.status = Status::kData;
        r.bytes.assign(buffer, static_cast<std::size_t>(n));
        return r;
      }
      if (n == 0) {
        r.status = Status::kClosed;
        return r;
      }
      const int code = WSAGetLastError();
      if (code == WSAEWOULDBLOCK) continue;  // nothing after all: wait on
      // A peer that reset the connection, or one whose loss ended an
      // earlier send, has closed it.
      if (code == WSAECONNRESET || code == WSAECONNABORTED) {
        r.status = Status::kClosed;
        return r;
      }
      r.error = ErrorText(code);
      return r;
    }
  }

 private:
  WinsockInUse winsock_;  // first: Winsock outlasts the socket
  OwnedSocket socket_;
};

class WinsockListener : public TcpListener {
 public:
  WinsockListener(SOCKET s, int port) : socket_(s), port_(port) {}
  int port() const override { return port_; }

  std::unique_ptr<TcpConnection> Accept(int timeout_ms, std::string& error) override {
    const int ready = WaitFor(socket_.get(), Ready::kToRead, timeout_ms);
    if (ready == 0) return nullptr;
    if (ready == SOCKET_ERROR) {
      error = ErrorText(WSAGetLastError());
      return nullptr;
    }
    const SOCKET s = accept(socket_.get(), nullptr, nullptr);
    if (s == INVALID_SOCKET) {
      error = ErrorText(WSAGetLastError());
      return nullptr;
    }
    // Not every Windows passes the listener's "not inherited" on.
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    return std::make_unique<WinsockConnection>(s);
  }

 private:
  WinsockInUse winsock_;  // first: Winsock outlasts the socket
  OwnedSocket socket_;
  int port_;
};

struct FreeAddresses {
  void operator()(addrinfo* a) const { freeaddrinfo(a); }
};

}  // namespace

std::unique_ptr<TcpConnection> ConnectTcp(const std::string& host, int port, int timeout_ms,
                                          std::string& error) {
  const WinsockInUse winsock;
  if (error = winsock.Failure(); !error.empty()) return nullptr;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    error = "cannot resolve " + host + ": " + ErrorText(rc);
    return nullptr;
  }
  const std::unique_ptr<addrinfo, FreeAddresses> addresses(found);
  error = "no address";
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    OwnedSocket s(NewSocket(a->ai_family));
    if (!s.valid()) {
      error = ErrorText(WSAGetLastError());
      continue;
    }
    u_long on = 1;
    ioctlsocket(s.get(), FIONBIO, &on);
    if (connect(s.get(), a->ai_addr, static_cast<int>(a->ai_addrlen)) == SOCKET_ERROR) {
      int code = WSAGetLastError();
      if (code == WSAEWOULDBLOCK) {
        const int ready = WaitFor(s.get(), Ready::kToWrite, timeout_ms);
        if (ready == 0) {
          error = "no answer within " + std::to_string(timeout_ms / 1000.0).substr(0, 4) + " s";
          continue;
        }
        if (ready == SOCKET_ERROR) {
          code = WSAGetLastError();
        } else {
          int so_error = 0;
          int length = sizeof so_error;
          getsockopt(s.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&so_error), &length);
          code = so_error;
        }
      }
      if (code != 0) {
        error = ErrorText(code);
        continue;
      }
    }
    return std::make_unique<WinsockConnection>(s.release());
  }
  return nullptr;
}

std::unique_ptr<TcpListener> ListenTcp(const std::string& address, int port, std::string& error) {
  const WinsockInUse winsock;
  if (error = winsock.Failure(); !error.empty()) return nullptr;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<u_short>(port));
  if (inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) {
    error = "not an IPv4 address: " + address;
    return nullptr;
  }
  OwnedSocket s(NewSocket(AF_INET));
  if (!s.valid()) {
    error = ErrorText(WSAGetLastError());
    return nullptr;
  }
  // No other program may take the port while Quillon listens on it (a
  // port that a closed connection still holds can be bound on Windows
  // without asking).
  const BOOL exclusive = TRUE;
  setsockopt(s.get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
             sizeof exclusive);
  if (bind(s.get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) == SOCKET_ERROR ||
      listen(s.get(), 4) == SOCKET_ERROR) {
    error = ErrorText(WSAGetLastError());
    return nullptr;
  }
  int length = sizeof a;
  getsockname(s.get(), reinterpret_cast<sockaddr*>(&a), &length);
  return std::make_unique<WinsockListener>(s.release(), ntohs(a.sin_port));
}

}  // namespace platform
