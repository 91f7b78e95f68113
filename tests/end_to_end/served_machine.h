// A simulated machine served over I++ DME in a thread of the test, on a free
// loopback port, with the operator at the machine played by a script; and a
// server that misbehaves on purpose after a number of commands.
#pragma once

#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/tcp_socket.h"
#include "sim/ipp_serve.h"
#include "sim/ipp_server.h"
#include "sim/operator_console.h"
#include "sim/profile.h"

namespace e2e {

class ServedMachine {
 public:
  ServedMachine(const sim::MachineProfile& profile, const std::string& operator_script)
      : script_(operator_script),
        console_(script_, "ippd.answers", screen_, errors_),
        at_machine_(console_),
        server_(profile, at_machine_) {
    console_.set_bar_mover([this](int face, int to, std::string& done, std::string& why) {
      return server_.machine().MoveBar(face, to, done, why);
    });
    console_.set_key_handler([](const std::string& name) { throw sim::KeyPressed{name}; });
    std::string error;
    listener_ = platform::ListenTcp("127.0.0.1", 0, error);
    if (!listener_) throw std::runtime_error(error);
    thread_ = std::thread([this] {
      sim::ServeOptions options;
      options.stop = &stop_;
      try {
        sim::ServeIpp(*listener_, server_, options);
      } catch (const platform::ProgramEnd&) {
        script_ended_ = true;
      }
    });
  }
  ~ServedMachine() { Stop(); }
  int port() const { return listener_->port(); }
  // The server's operator screen and errors; read them after Stop().
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::string screen() const { return screen_.str(); }
  std::string errors() const { return errors_.str(); }
  bool script_ended() const { return script_ended_; }

 private:
  std::istringstream script_;
  std::ostringstream screen_, errors_;
  sim::OperatorConsole console_;
  sim::ConsoleOperator at_machine_;
  sim::IppServer server_;
  std::unique_ptr<platform::TcpListener> listener_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> script_ended_{false};
  std::thread thread_;
};

// The `[link]` section that reaches a server on `port` of the loopback.
inline std::string LinkSection(int port, double timeout_s = 20) {
  std::ostringstream s;
  s << "\n[link]\nhost = 127.0.0.1\nport = " << port << "\ntimeout_s = " << timeout_s << "\n";
  return s.str();
}

}  // namespace e2e
