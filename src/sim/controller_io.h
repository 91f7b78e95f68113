// The operator screen and the report, as the controller reaches them.
#pragma once

#include <functional>
#include <string>

namespace sim {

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

}  // namespace sim
