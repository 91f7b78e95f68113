// The simulated machine served over I++ DME: answers each command line the
// way a strict server does (a move before Home() is an error, every command
// after an error is refused until ClearAllErrors(), a second StartSession()
// is an error, a malformed line is an error) and moves the simulated
// machine. What the operator does at the machine (a point by hand, the bar
// moved, a key on the pendant) comes from the operator at the server.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/controller_io.h"
#include "sim/ipp_protocol.h"
#include "sim/simulated_machine.h"

namespace sim {

// Thrown by the operator's console when the operator presses a key on the
// pendant while the server waits for a point by hand.
struct KeyPressed {
  std::string name;
};

struct IppServerOptions {
  // Probe tools and their head angles; "Probe1" at A0, B0 when empty.
  std::map<std::string, std::pair<double, double>> tools;
  // Whether the machine's move and touch times pass as wall time.
  bool take_machine_time = true;
  // Where a pause of that time is spent (tests replace it).
  std::function<void(std::int64_t ms)> sleep;
};

class IppServer {
 public:
  IppServer(const MachineProfile& profile, ControllerIo& operator_io,
            IppServerOptions options = {});

  // The reply lines (without CR LF) to one received line.
  std::vector<std::string> Handle(const std::string& line);
  // The reply to a line that broke the line format (`fault` says how).
  std::vector<std::string> Malformed(const std::string& fault);
  // A new client: no session, no pending error; the machine stays as it is.
  void NewClient();
  // True once the session has ended.
  bool ended() const { return ended_; }
  SimulatedMachine& machine() { return machine_; }

 private:
  struct Failure {
    ipp::ErrorInfo error;
  };
  using Items = std::vector<std::string>;
  // Runs a command; returns its data lines' items. Throws Failure.
  std::vector<Items> Run(const ipp::Command& c);
  [[noreturn]] void Refuse(int severity, const char* number, const std::string& command,
                           const std::string& text);
  void NeedHomed(const std::string& command);
  std::vector<Items> GoTo(const ipp::Command& c);
  std::vector<Items> PtMeas(const ipp::Command& c);
  std::vector<Items> SetProp(const ipp::Command& c);
  std::vector<Items> Get(const ipp::Command& c);
  std::vector<Items> ByHand(const std::string& command, HandPoint what);
  void Move(Vec3 target, const std::string& command);
  void TurnHead(double a, double b, const std::string& command);
  void PassMachineTime();

  MachineProfile profile_;
  SimulatedMachine machine_;
  IppServerOptions options_;
  bool session_ = false;
  bool ended_ = false;
  bool homed_ = false;
  bool error_state_ = false;
  bool user_enabled_ = false;
  std::string last_error_;
  double approach_ = 2, search_ = 2, retract_ = 2;
  std::string tool_ = "Probe1";
  std::pair<double, double> angles_{0, 0};
  std::vector<std::string> events_;  // event lines to send after the replies
};

}  // namespace sim
