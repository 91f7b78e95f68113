// The hive: any bytes as a registry export file. What parses must write out
// as text that parses again to the same text.
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/hive/hive_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::hive::Tree tree;
  platform::hive::ParseError error;
  if (!platform::hive::ParseHive(fuzz::AsText(data, size), tree, error)) return 0;
  const std::string written = platform::hive::WriteHive(tree);
  platform::hive::Tree again;
  if (!platform::hive::ParseHive(written, again, error)) std::abort();
  if (platform::hive::WriteHive(again) != written) std::abort();
  return 0;
}
