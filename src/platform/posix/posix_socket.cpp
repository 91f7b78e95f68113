// TCP connections on POSIX sockets: non-blocking connect with a deadline,
// poll() for every wait, MSG_NOSIGNAL so that a lost peer is an error and
// not a signal.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/tcp_socket.h"

namespace platform {

namespace {

// strerror's text for an errno value.
std::string ErrorText(int number) { return std::strerror(number); }

// Waits for `events` on `fd` for up to `timeout_ms` (-1: no limit),
// resuming after a signal with the time that is left.
int PollFor(int fd, short events, int timeout_ms) {
  // With timeout_ms at -1 this deadline goes unused, because wait stays -1.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    pollfd p{fd, events, 0};
    int wait = timeout_ms;
    if (timeout_ms >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // The remaining time is clamped at 0. For example, with a 1000 ms timeout and a signal at
      // 700 ms, the next poll waits about 300 ms; once the deadline has passed, it polls once
      // without waiting.
      wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    const int n = ::poll(&p, 1, wait);
    if (n < 0 && errno == EINTR) continue;
    // Returns 0 on timeout, more than 0 when ready, and less than 0 with errno set for errors
    // other than EINTR.
    return n;
  }
}

class PosixConnection : public TcpConnection {
 public:
  explicit PosixConnection(int fd) : fd_(fd) {
    // TCP_NODELAY sends small writes at once instead of holding them back; its result is not
    // checked.
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  // The connection owns the descriptor and closes it on destruction.
  ~PosixConnection() override { ::close(fd_); }

  bool Send(const std::string& bytes, std::string& error) override {
    std::size_t sent = 0;
    // Partial sends advance the offset until every byte is out.
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // A full send buffer on the non-blocking socket gets up to 10 s to drain, and that limit
        // applies to each stall separately.
        if (PollFor(fd_, POLLOUT, 10000) > 0) continue;
        error = "the peer takes no data";
        return false;
      }
      // A send returning 0 is reported as a closed connection.
      error = n < 0 ? ErrorText(errno) : "the connection is closed";
      return false;
    }
    return true;
  }

  // A single recv per call returns at most 4096 bytes, so callers loop to read a longer message.
  Received Receive(int timeout_ms) override {
    Received r;
    const int ready = PollFor(fd_, POLLIN, timeout_ms);
    if (ready == 0) {
      r.status = Status::kTimeout;
      return r;
    }
    if (ready < 0) {
      r.error = ErrorText(errno);
      return r;
    }
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n > 0) {
        r.status = Status::kData;
        r.bytes.assign(buffer, static_cast<std::size_t>(n));
        return r;
      }
      if (n == 0) {
        r.status = Status::kClosed;
        return r;
      }
      if (errno == EINTR) continue;
      // A reset by the peer is reported as closed, just like an orderly shutdown.
      if (errno == ECONNRESET) {
        r.status = Status::kClosed;
        return r;
      }
      r.error = ErrorText(errno);
      return r;
    }
  }

 private:
  int fd_;
};

class PosixListener : public TcpListener {
 public:
  // port holds the port actually bound, which ListenTcp read back after binding.
  PosixListener(int fd, int port) : fd_(fd), port_(port) {}
  ~PosixListener() override { ::close(fd_); }
  int port() const override { return port_; }

  std::unique_ptr<TcpConnection> Accept(int timeout_ms, std::string& error) override {
    const int ready = PollFor(fd_, POLLIN, timeout_ms);
    // On timeout this returns nullptr and leaves error as it was; only a poll failure sets it.
    if (ready <= 0) {
      if (ready < 0) error = ErrorText(errno);
      return nullptr;
    }
    // Non-blocking like a client's connection, so that a client that stops
    // reading meets Send's bounded wait instead of blocking the server.
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      error = ErrorText(errno);
      return nullptr;
    }
    return std::make_unique<PosixConnection>(fd);
  }

 private:
  int fd_;
  int port_;
};

}  // namespace

// Tries each resolved address, IPv4 or IPv6, in order, and the first that connects wins. After a
// total failure, error holds the reason for the last address tried.
std::unique_ptr<TcpConnection> ConnectTcp(const std::string& host, int port, int timeout_ms,
                                          std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    error = "cannot resolve " + host + ": " + ::gai_strerror(rc);
    return nullptr;
  }
  // This stays the error only when resolution returns no addresses at all.
  error = "no address";
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error = ErrorText(errno);
      continue;
    }
    // The socket is made non-blocking so that connect is bounded by timeout_ms. It stays
    // non-blocking inside the connection, which is why Send and Receive poll.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (rc < 0 && errno == EINPROGRESS) {
      const int ready = PollFor(fd, POLLOUT, timeout_ms);
      if (ready == 0) {
        // For example, 2500 ms gives "2.500000" cut to "2.50", so the message reads "no answer
        // within 2.50 s".
        error = "no answer within " + std::to_string(timeout_ms / 1000.0).substr(0, 4) + " s";
        ::close(fd);
        continue;
      }
      int so_error = 0;
      socklen_t length = sizeof so_error;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &length);
      rc = ready < 0 ? -1 : (so_error == 0 ? 0 : -1);
      // errno is set here so that the shared failure branch below reports the right text.
      if (rc < 0) errno = ready < 0 ? errno : so_error;
    }
    if (rc < 0) {
      error = ErrorText(errno);
      ::close(fd);
      continue;
    }
    ::freeaddrinfo(found);
    return std::make_unique<PosixConnection>(fd);
  }
  ::freeaddrinfo(found);
  return nullptr;
}

// Accepts only a literal IPv4 address. With port 0 the system picks a free port, which getsockname
// reads back below.
std::unique_ptr<TcpListener> ListenTcp(const std::string& address, int port, std::string& error) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) {
    error = "not an IPv4 address: " + address;
    return nullptr;
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = ErrorText(errno);
    return nullptr;
  }
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // At most 4 pending connections are queued before accept.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 || ::listen(fd, 4) < 0) {
    error = ErrorText(errno);
    ::close(fd);
    return nullptr;
  }
  socklen_t length = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  return std::make_unique<PosixListener>(fd, ntohs(a.sin_port));
}

}  // namespace platform
