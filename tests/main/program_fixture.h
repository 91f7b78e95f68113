// A Program on a fake platform and a recording host, with a small English
// string table, for the tests of the main sequence and the prompts.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/testing/recording_host.h"
#include "main/main_sequence.h"
#include "program/program.h"
#include "platform/fake/fake_platform.h"

namespace quillon::testing {

inline std::map<std::uint32_t, std::string> EnglishTexts() {
  return {
      {164001, "LINEARITY STRING FILE... DO NOT TRANSLATE THIS LINE"},
      {164002, "LINEARITY CHECK"},
      {164014, "Identifying the machine"},
      {164015, "Controller"},
      {164016, "answering"},
      {164017, "not answering"},
      {164018, "Press ENTER"},
      {164019, "Machine model"},
      {164020, "Vertical machine"},
      {164021, "Machine kind"},
      {164022, "vertical"},
      {164023, "horizontal"},
      {164024, "Motor-driven"},
      {164025, "yes"},
      {164026, "no"},
      {164027, "QVX controller"},
      {164028, "Option B68"},
      {164029, "Model"},
      {164039, "End of linearity check"},
      {164146, "1 Measure axis"},
      {164147, "2 Probe head"},
      {164148, "3 Compensation"},
      {164149, "4 Step bar data"},
      {164150, "5 End"},
      {164151, "Choice (1/2/3/4/5)"},
      {164152, "Linearity"},
      {164153, "Question"},
  };
}

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    host->RegisterWith(objects);
    fake.AddLibrary(fake.app_folder + "/ENU164000.DLL", EnglishTexts());
  }

  // Attaches to the host and opens the string table, as Main does first.
  void Attach() {
    program.link.ConnectToHost();
    std::int32_t language = 1033;
    program.strings.InitStrings();
    program.strings.SetLanguage(language);
  }

  // Runs Main to its end; returns the exit status.
  int RunMain() {
    try {
      Main(program);
    } catch (const platform::ProgramEnd& end) {
      return end.exit_status;
    }
  }

  std::vector<std::string> Lines() const { return host->AllLines(); }

  platform::FakePlatform fake;
  host::ObjectRegistry objects;
  std::shared_ptr<host::testing::RecordingHost> host =
      std::make_shared<host::testing::RecordingHost>(fake);
  Program program{fake, objects};
};

// "~1@" + text + "@": a line on the operator display.
inline std::string Shown(const std::string& text) {
  return "~1@" + (text.empty() ? std::string(" ") : text) + "@";
}
// "~7@" + text + "@": a line in the report.
inline std::string Reported(const std::string& text) {
  return "~7@" + (text.empty() ? std::string(" ") : text) + "@";
}

}  // namespace quillon::testing
