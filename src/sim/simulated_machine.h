// The simulated machine: axes with their error maps, a probe ball, the step
// bar and the reference sphere on the table, collisions, probing noise and
// machine time, as a machine profile describes them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "sim/controller_io.h"
#include "sim/machine.h"
#include "sim/profile.h"
#include "sim/step_bar.h"

namespace sim {

class SimulatedMachine : public Machine {
 public:
  // `operator_io` is the operator at the machine, who takes points by hand.
  SimulatedMachine(const MachineProfile& profile, ControllerIo& operator_io);

  void Home() override {}
  Vec3 Position() override { return probe_; }
  void MoveTo(Vec3 target, const std::string& command) override;
  Vec3 Touch(Vec3 direction, double stroke, const std::string& command) override;
  Vec3 ByHand(const std::string& prompt, HandPoint what) override;
  void TurnHead(double angle_a, double angle_b) override;
  std::optional<Vec3> Qualify() override;
  void Park() override { MoveTo(profile_.park, "MN"); }
  void SetBackOff(double mm) override { back_off_ = mm; }
  void SetCompensation(const Compensation& compensation) override { compensation_ = compensation; }
  std::optional<double> PartTemperature(std::string&) override { return profile_.bar.temperature; }
  std::int64_t TakeMachineTime() override;
  bool CanWriteCorrection(std::string&) const override { return true; }

  // The operator moves the bar along its length so that face `face` stands
  // where face `to` stood. False with `why` set when the faces do not exist,
  // the bar would leave the machine travel, or (motor-driven) it would run
  // into the probe; `done` describes the move otherwise.
  bool MoveBar(int face, int to, std::string& done, std::string& why);
  const StepBar& bar() const { return bar_; }
  const MachineProfile& profile() const { return profile_; }
  std::optional<std::array<double, 2>> head_angles() const { return head_angles_; }

 private:
  Vec3 Reported(Vec3 centre);

  MachineProfile profile_;
  ControllerIo& io_;
  StepBar bar_;
  Vec3 probe_;
  double radius_;
  double back_off_ = 2;
  Compensation compensation_;
  std::mt19937_64 noise_;
  std::optional<std::array<double, 2>> head_angles_;
  std::int64_t machine_ms_ = 0;
};

}  // namespace sim
