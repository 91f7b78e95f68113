// The number syntax and formats: any bytes as an operator's number answer
// (local prompts and the simulator), and the value they carry written with
// every format pattern in use and as number text.
#include <cstring>

#include "common/exact_number.h"
#include "fuzz_input.h"
#include "sim/text_util.h"
#include "texts/number_format.h"
#include "texts/number_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  quillon::IsIntegerText(text);
  quillon::IsRealText(text);
  quillon::IntegerValue(text);
  quillon::IntegerBound(text);
  quillon::RealBound(text);
  const auto real = quillon::RealValue(text);
  sim::ParseInteger(std::string(text));
  const auto number = sim::ParseNumber(std::string(text));

  double values[3] = {real.value_or(0), number.value_or(0), 0};
  if (size >= sizeof(double)) std::memcpy(&values[2], data, sizeof(double));
  for (const double value : values) {
    for (const char* pattern : {"#0.0000000000", "####0.0", "####0.000", "####0.00000",
                                "#####0.0000", "########0.0", "##########0", "##0", "00000"}) {
      texts::FormatField(value, pattern, ',');
    }
    texts::NumToText(value);
    common::ExactNumber(value);
  }
  return 0;
}
