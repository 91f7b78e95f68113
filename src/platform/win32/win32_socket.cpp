// TCP connections on Windows: not part of this build yet, so a machine link
// says plainly that it cannot connect.
#include "platform/tcp_socket.h"

namespace platform {

namespace {
constexpr char kNotHere[] = "TCP connections are not part of this Windows build";
}  // namespace

std::unique_ptr<TcpConnection> ConnectTcp(const std::string&, int, int, std::string& error) {
  error = kNotHere;
  return nullptr;
}

std::unique_ptr<TcpListener> ListenTcp(const std::string&, int, std::string& error) {
  error = kNotHere;
  return nullptr;
}

}  // namespace platform
