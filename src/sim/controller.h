// The simulated controller: executes one command line of the controller
// command language on the simulated machine, strictly (an unknown command or
// a malformed argument is a command error), and keeps the replies that the
// host's data object hands out.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/frame_state.h"
#include "sim/profile.h"
#include "sim/step_bar.h"

namespace sim {

// A command the controller refuses; the host shows `what()`.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The operator screen and the report, as the controller reaches them.
class ControllerIo {
 public:
  virtual ~ControllerIo() = default;
  virtual void Display(const std::string& text) = 0;
  // An operator wait ("OW"): the text is shown and the machine waits until
  // the operator goes on, as at a host's CONTINUE button.
  virtual void OperatorWait(const std::string& text) { Display(text); }
  virtual void Report(const std::string& line) = 0;
  // A typed answer, taken literally.
  virtual std::string AskText(const std::string& prompt) = 0;
  // "Y" or "N" exactly; anything else is asked again.
  virtual std::string AskYesNo(const std::string& prompt) = 0;
  // A number; anything else is asked again.
  virtual double AskNumber(const std::string& prompt, bool integer) = 0;
  // A point taken by hand: asks until `accept` takes the touch words (the
  // text after "touch"); `accept` explains a refusal in its second argument.
  virtual void AskTouch(const std::string& prompt,
                        const std::function<bool(const std::string&, std::string&)>& accept) = 0;
};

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
  Controller(const MachineProfile& profile, ControllerIo& io);

  // Executes one line; throws CommandError when the controller refuses it.
  void Execute(const std::string& line);

  Replies& replies() { return replies_; }
  const MachineProfile& profile() const { return profile_; }
  const StepBar& bar() const { return bar_; }
  const FrameState& frames() const { return frames_; }
  Vec3 probe() const { return probe_; }  // true probe centre, machine mm
  // Machine time used since the last call, in ms.
  std::int64_t TakeMachineTime();
  // The operator moves the bar along its length so that face `face` stands
  // where face `to` stood. False with `why` set when the faces do not exist,
  // the bar would leave the machine travel, or (motor-driven) it would run
  // into the probe; `done` describes the move otherwise.
  bool MoveBar(int face, int to, std::string& done, std::string& why);
  // The axis correction record, as the last "#>SB2," stored it (or the
  // profile's ">RB2" reply before any write).
  const std::optional<std::string>& correction_record() const { return correction_; }
  // The record's scale factors for X, Y and Z (1: no correction), applied to
  // every coordinate the controller reports.
  const std::array<double, 3>& correction_factors() const { return factors_; }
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
  Vec3 Reported(Vec3 centre);
  void TakePoint(Vec3 centre);
  Vec3 RegisterPoint() const;  // the last point, machine coordinates
  void SetRegister(Vec3 machine);
  void ByHand(const std::string& prompt, const std::function<bool(Vec3)>& check = nullptr);
  // Moves the probe straight to `target`; `command` names the move in a
  // collision.
  void MoveTo(Vec3 target, const std::string& command);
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
  StepBar bar_;
  Replies replies_;
  FrameState frames_;
  Vec3 probe_;
  double radius_;
  double back_off_ = 2;
  double overtravel_ = 2;
  std::optional<double> temperature_coefficient_;  // ppm/K, after "IT"
  double part_temperature_ = 20;
  std::mt19937_64 noise_;
  std::vector<Vec3> buffer_;
  std::deque<Vec3> recent_points_;  // machine, the last two taken
  Element current_;
  std::map<std::string, Element> features_;
  std::map<long long, Frame> saved_frames_;
  std::optional<std::string> correction_;
  std::array<double, 3> factors_{1, 1, 1};
  std::optional<std::array<double, 2>> head_angles_;
  int calibrations_ = 0;
  std::int64_t machine_ms_ = 0;
};

}  // namespace sim
