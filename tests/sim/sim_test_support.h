// Helpers for the simulator's tests: a controller I/O that answers from
// queues, and a small machine profile with no noise and no misalignment.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sim/controller.h"

namespace sim::testing {

class QueueIo : public ControllerIo {
 public:
  void Display(const std::string& text) override { shown.push_back(text); }
  void Report(const std::string& line) override { report.push_back(line); }
  std::string AskText(const std::string& prompt) override {
    asked.push_back(prompt);
    return Next();
  }
  std::string AskYesNo(const std::string& prompt) override {
    asked.push_back(prompt);
    return Next();
  }
  double AskNumber(const std::string& prompt, bool) override {
    asked.push_back(prompt);
    return std::stod(Next());
  }
  void AskTouch(const std::string& prompt,
                const std::function<bool(const std::string&, std::string&)>& accept) override {
    asked.push_back(prompt);
    std::string why;
    if (!accept(Next(), why)) throw std::logic_error("touch refused: " + why);
  }

  std::deque<std::string> answers;  // texts, numbers and touch words, in order
  std::vector<std::string> shown, report, asked;

 private:
  std::string Next() {
    if (answers.empty()) throw std::logic_error("no answer left");
    std::string a = answers.front();
    answers.pop_front();
    return a;
  }
};

// Runs `action` and returns the status the program ended with, -1 if it
// did not end.
inline int EndStatus(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::ProgramEnd& end) {
    return end.exit_status;
  }
  return -1;
}

// A vertical motor-driven machine with a 10-face MOORE bar along +X; the
// extra text is appended (a later key overrides an earlier one).
inline std::string TestProfile(const std::string& extra = "") {
  return R"([machine]
drive = dcc
start = 500, 400, 300
park = 500, 600, 400
[controller]
%B6 = %1
%B88 = %1
[bar]
maker = MOORE
faces = 10 x 25.4
origin = 100, 400, 100
axis = +X
across = +Y
up = +Z
[sphere]
centre = 800, 100, 60
[axis x]
min = 0
max = 1000
[axis y]
min = 0
max = 800
[axis z]
min = 0
max = 600
)" + extra;
}

}  // namespace sim::testing
