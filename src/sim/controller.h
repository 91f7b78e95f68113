// The controller-language interpreter: executes one command line of the
// controller command language, strictly (an unknown command or a malformed
// argument is a command error), over a machine (the simulated one or an I++
// DME link). It keeps the frames, features, point buffer, parameter replies,
// correction record and dialogue, and the replies that the host's data
// object hands out.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/controller_io.h"
#include "sim/frame_state.h"
#include "sim/machine.h"
#include "sim/profile.h"
#include "sim/simulated_machine.h"
#include "sim/step_bar.h"

namespace sim {

// What the data object hands out: the text and number replies and the
// coordinate table.
struct Replies {
  std::string s0d;
  double s7 = 0;
  std::map<std::pair<int, int>, double> table;

  double s(int row, int column) const;
  void set_s(int row, int column, double value) { table[{row, column}] = value; }
};

class Controller {
 public:
  // The profile's simulated machine.
  Controller(const MachineProfile& profile, ControllerIo& io);
  // `machine` in its place (for example an I++ DME link).
  Controller(const MachineProfile& profile, ControllerIo& io, std::unique_ptr<Machine> machine);

  // Executes one line; throws CommandError when the controller refuses it.
  void Execute(const std::string& line);

  Replies& replies() { return replies_; }
  const MachineProfile& profile() const { return profile_; }
  const FrameState& frames() const { return frames_; }
  Machine& machine() { return *machine_; }
  // The simulated machine; null when the controller runs another machine.
  SimulatedMachine* simulated() { return simulated_; }
  // The simulated machine's bar; only with a simulated machine.
  const StepBar& bar() const { return simulated_->bar(); }
  Vec3 probe() const { return machine_->Position(); }  // probe centre, machine mm
  // Machine time used since the last call, in ms.
  std::int64_t TakeMachineTime();
  // The operator moves the bar along its length so that face `face` stands
  // where face `to` stood. False with `why` set when the faces do not exist,
  // the bar would leave the machine travel, or (motor-driven) it would run
  // into the probe, or there is no simulated bar; `done` describes the move
  // otherwise.
  bool MoveBar(int face, int to, std::string& done, std::string& why);
  // The axis correction record, as the last "#>SB2," stored it (or the
  // profile's ">RB2" reply before any write).
  const std::optional<std::string>& correction_record() const { return correction_; }
  // The record's scale factors for X, Y and Z (1: no correction), applied to
  // every coordinate the controller reports.
  const std::array<double, 3>& correction_factors() const { return compensation_.factors; }
  // The probe head angles A and B of the last "M9"; nullopt before any.
  const std::optional<std::array<double, 2>>& head_angles() const { return head_angles_; }
  // Probe calibrations on the reference sphere ("CF" and "SF SP" forms).
  int calibrations() const { return calibrations_; }

 private:
  using Handler = void (Controller::*)(const std::string& argument);
  static const std::map<std::string, Handler>& Handlers();

  // Dialogue, parameters.
  void Dialogue(const std::string& line);
  void Parameter(const std::string& line);
  void SetCorrection(const std::optional<std::string>& record);
  void Calibrate(const std::string& diameter);
  // Points and the register.
  void TakePoint(Vec3 reported);
  Vec3 RegisterPoint() const;  // the last point, machine coordinates
  void SetRegister(Vec3 machine);
  void ByHand(const std::string& prompt);
  // The machine, homed before its first motion.
  Machine& Moving();
  template <typename Change>
  void ChangeFrame(Change change);

  void NoArgument(const std::string& a);
  void Display(const std::string& a);
  void Ow(const std::string& a);
  void Qu(const std::string& a);
  void Am(const std::string& a);
  void Tc(const std::string& a);
  void Datum(int axis, const std::string& a);
  void Mx(const std::string& a) { Datum(0, a); }
  void My(const std::string& a) { Datum(1, a); }
  void Mz(const std::string& a) { Datum(2, a); }
  void Mv(const std::string& a);
  void Ex(const std::string& a);
  void Ey(const std::string& a);
  void Ez(const std::string& a);
  void Es(const std::string& a);
  void Sf(const std::string& a);
  void Rf(const std::string& a);
  void Sr(const std::string& a);
  void Rr(const std::string& a);
  void St(const std::string& a);
  void Df(const std::string& a);
  void No(const std::string& a);
  void Cb(const std::string& a);
  void Bm(const std::string& a);
  void Bp(const std::string& a);
  void B2(const std::string& a);
  void Lv(const std::string& a);
  void Eo(const std::string& a);
  void Mo(const std::string& a);
  void Xy(const std::string& a);
  void Yz(const std::string& a);
  void Zx(const std::string& a);
  void M9(const std::string& a);
  void Cf(const std::string& a);
  void Ch(const std::string& a);
  void Mn(const std::string& a);
  void Ah(const std::string& a);
  void It(const std::string& a);
  void Bo(const std::string& a);
  void Od(const std::string& a);

  MachineProfile profile_;
  ControllerIo& io_;
  std::unique_ptr<Machine> machine_;
  SimulatedMachine* simulated_ = nullptr;
  bool homed_ = false;
  Replies replies_;
  FrameState frames_;
  double radius_;
  double back_off_ = 2;
  double overtravel_ = 2;
  Compensation compensation_;
  std::vector<Vec3> buffer_;
  std::deque<Vec3> recent_points_;  // machine, the last two taken
  Element current_;
  std::map<std::string, Element> features_;
  std::map<long long, Frame> saved_frames_;
  std::optional<std::string> correction_;
  std::optional<std::array<double, 2>> head_angles_;
  int calibrations_ = 0;
};

}  // namespace sim
