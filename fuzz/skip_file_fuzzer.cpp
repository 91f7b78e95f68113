// The skip file of a partial run: any bytes read by an attached agent, then
// a block opened and closed with the list it gave.
#include "fuzz_input.h"
#include "host/host_link.h"
#include "host/testing/recording_host.h"
#include "platform/fake/fake_platform.h"

namespace {

class Language : public host::LanguageSelector {
 public:
  void InitStrings() override {}
  bool SetLanguage(std::int32_t&) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile file(".skp");
  const std::string path = file.Write(fuzz::AsText(data, size));
  platform::FakePlatform platform;
  host::ObjectRegistry objects;
  Language language;
  host::HostLink link(platform, objects, language);
  auto host = std::make_shared<host::testing::RecordingHost>(platform);
  host->RegisterWith(objects);
  auto agent = objects.CreateAgent(host::kAgentProgId);
  if (!agent->Initialize(host, "")) return 0;
  agent->ReadSkipFile(path);
  agent->Add("BB B1");
  agent->Add("BQ");
  agent->Add("EQ");
  agent->Add("EB");
  return 0;
}
