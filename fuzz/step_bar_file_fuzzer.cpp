// The step bar data file: any bytes as a ".dat" file. A record that reads
// must write out as text that reads back.
#include <cstdlib>

#include "fuzz_input.h"
#include "program/step_bar_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile file(".dat");
  quillon::StepBarData record;
  std::string error;
  if (!quillon::ReadStepBarData(file.Write(fuzz::AsText(data, size)), record, error)) return 0;
  std::string text;
  if (!quillon::StepBarDataText(record, text, error)) return 0;
  quillon::StepBarData again;
  if (!quillon::ReadStepBarData(file.Write(text), again, error)) std::abort();
  return 0;
}
