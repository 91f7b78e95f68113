// The string-table library reader: any bytes as a PE image, every string of
// a few blocks fetched with buffers of several sizes.
#include "fuzz_input.h"
#include "platform/pe/pe_string_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view image = fuzz::AsText(data, size);
  const auto resources = platform::pe::StringResources::Parse(std::string(image), 0x0409);
  if (!resources) {
    platform::pe::Utf16ToUtf8(image, 64);
    return 0;
  }
  std::string text;
  for (const std::uint32_t id : {0u, 1u, 15u, 16u, 164001u, 164999u, 110001u, 0xFFFFu}) {
    for (const int buffer : {0, 1, 2, 5, 1024}) resources->LoadString(id, text, buffer);
  }
  return 0;
}
