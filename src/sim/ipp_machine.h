// A real machine behind an I++ DME server, as the interpreter's machine:
// moves become GoTo, touches PtMeas, points by hand E0000 events after
// EnableUser(), the probe head a tool change or a head turn, qualification
// ReQualify(), park a GoTo to the profile's park position. The controller's
// correction record cannot be written over the protocol.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "sim/controller_io.h"
#include "sim/ipp_client.h"
#include "sim/machine.h"
#include "sim/profile.h"

namespace sim {

class IppMachine : public Machine {
 public:
  // `io` shows the operator what to do at the machine; `log` (may be null)
  // gets every I++ line.
  IppMachine(const MachineProfile& profile, ControllerIo& io, std::ostream* log);

  void Home() override;
  Vec3 Position() override;
  void MoveTo(Vec3 target, const std::string& command) override;
  Vec3 Touch(Vec3 direction, double stroke, const std::string& command) override;
  Vec3 ByHand(const std::string& prompt, HandPoint what) override;
  void TurnHead(double angle_a, double angle_b) override;
  std::optional<Vec3> Qualify() override;
  void Park() override;
  void SetBackOff(double mm) override { back_off_ = mm; }
  void SetCompensation(const Compensation& compensation) override { compensation_ = compensation; }
  std::optional<double> PartTemperature(std::string& why) override;
  std::int64_t TakeMachineTime() override { return 0; }  // the time has passed on the wire
  bool CanWriteCorrection(std::string& why) const override;

 private:
  // A point as the server reports it, with the part temperature compensation
  // that Quillon applies itself.
  Vec3 Compensated(Vec3 reported) const;
  Vec3 PointOf(const std::vector<ipp::Value>& items, const std::string& from);
  void SetProbing(double approach, double search);

  MachineProfile profile_;
  ControllerIo& io_;
  IppClient client_;
  std::optional<Vec3> position_;  // unknown after a touch, a point by hand, a tool change
  double back_off_ = 2;
  std::optional<double> approach_, search_, retract_;  // as last set on the server
  Compensation compensation_;
};

}  // namespace sim
