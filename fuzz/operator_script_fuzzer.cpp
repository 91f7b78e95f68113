// The operator script and the touch grammar: any bytes as a script, asked
// questions of every kind until it ends or is refused; each touch is looked
// up on the built-in demo machine's step bar.
#include <sstream>

#include "fuzz_input.h"
#include "platform/platform.h"
#include "sim/builtin_profiles.h"
#include "sim/operator_console.h"
#include "sim/profile.h"
#include "sim/step_bar.h"

namespace {

const sim::StepBar& Bar() {
  static const sim::MachineProfile profile = [] {
    for (const auto& [name, text] : sim::BuiltInProfiles())
      if (name == "demo") return sim::ParseProfile(text, name);
    std::abort();
  }();
  static const sim::StepBar bar(profile.bar, profile.sphere_centre, profile.sphere_diameter);
  return bar;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const sim::StepBar& bar = Bar();
  std::istringstream script{std::string(fuzz::AsText(data, size))};
  std::ostringstream out, err;
  sim::OperatorConsole console(script, "fuzz.answers", out, err);
  constexpr platform::AnswerKind kKinds[] = {
      platform::AnswerKind::kText, platform::AnswerKind::kTouch, platform::AnswerKind::kFileName};
  try {
    for (std::size_t i = 0;; ++i) {
      const auto kind = kKinds[(i + size) % 3];
      const auto answer = console.Ask("Question?", kind, "/tmp");
      if (!answer) break;
      std::string words, why;
      if (sim::IsTouch(*answer, &words) && !bar.TouchedCentre(words, 1.0, why)) console.Reject(why);
    }
  } catch (const platform::ProgramEnd&) {
  }
  return 0;
}
