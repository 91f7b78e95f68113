// The operator and the screen for the simulator's fuzz targets: answers come
// from a queue; when it is empty a question ends the command with
// OutOfAnswers, as a script that runs out ends a run.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>

#include "sim/controller.h"
#include "sim/text_util.h"

namespace fuzz {

struct OutOfAnswers : std::runtime_error {
  OutOfAnswers() : std::runtime_error("no answer left") {}
};

class ScriptedIo : public sim::ControllerIo {
 public:
  explicit ScriptedIo(const std::string& answers) {
    std::string::size_type start = 0;
    while (start < answers.size()) {
      const auto end = answers.find('\n', start);
      answers_.push_back(answers.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  void Push(const std::string& answer) { answers_.push_back(answer); }

  void Display(const std::string&) override {}
  void Report(const std::string&) override {}
  std::string AskText(const std::string&) override { return Next(); }
  std::string AskYesNo(const std::string&) override {
    for (;;) {
      std::string answer = Next();
      if (answer == "Y" || answer == "N") return answer;
    }
  }
  double AskNumber(const std::string&, bool integer) override {
    for (;;) {
      const std::string answer = Next();
      if (integer) {
        if (const auto n = sim::ParseInteger(answer)) return static_cast<double>(*n);
      } else if (const auto n = sim::ParseNumber(answer)) {
        return *n;
      }
    }
  }
  void AskTouch(const std::string&,
                const std::function<bool(const std::string&, std::string&)>& accept) override {
    std::string why;
    while (!accept(Next(), why)) {
    }
  }

 private:
  std::string Next() {
    if (answers_.empty()) throw OutOfAnswers();
    std::string answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
  }

  std::deque<std::string> answers_;
};

}  // namespace fuzz
