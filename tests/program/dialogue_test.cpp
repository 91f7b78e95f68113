// The operator dialogue steps the menu and the procedures share: texts from
// the string table with their markers filled, and lines on the display.
#include "program/dialogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/testing/recording_host.h"
#include "platform/fake/fake_platform.h"
#include "program/program.h"

namespace quillon {
namespace {

// Wires a recording host and a fake platform holding a string library with three entries, then
// connects and sets the language, so each test reads texts and posted lines from the fakes.
class DialogueTest : public ::testing::Test {
 protected:
  DialogueTest() {
    host->RegisterWith(objects);
    fake.AddLibrary(fake.app_folder + "/ENU164000.DLL",
                    {{164001, "LINEARITY STRING FILE... DO NOT TRANSLATE THIS LINE"},
                     {164090, "?1? intervals of ?2? measured?3?"},
                     {164120, "Face ?1? is missing?2?"}});
    program.link.ConnectToHost();
    program.strings.InitStrings();
    std::int32_t english = 1033;
    program.strings.SetLanguage(english);
  }

  // Declared first because host and program are built from fake and members are constructed in
  // declaration order.
  platform::FakePlatform fake;
  host::ObjectRegistry objects;
  std::shared_ptr<host::testing::RecordingHost> host =
      std::make_shared<host::testing::RecordingHost>(fake);
  Program program{fake, objects};
};

// Text returns the entry with its markers; Text1 and TextN fill ?1?, ?2?, ... in order and empty
// any marker left without a value, giving the double space in '3 intervals of  measured'.
TEST_F(DialogueTest, TextsComeFromTheTableWithTheirMarkersFilled) {
  EXPECT_EQ(Text(program, 164090), "?1? intervals of ?2? measured?3?");
  EXPECT_EQ(Text1(program, 164120, "7"), "Face 7 is missing");
  EXPECT_EQ(Text1(program, 164090, "3"), "3 intervals of  measured");
  EXPECT_EQ(TextN(program, 164090, "3", "11", "."), "3 intervals of 11 measured.");
  EXPECT_EQ(TextN(program, 164090, "3", "11"), "3 intervals of 11 measured");
}

// Each Show posts one line wrapped as '~1@...@', and an empty text is sent as one space.
TEST_F(DialogueTest, ShowPutsOneLineOnTheOperatorDisplay) {
  Show(program, "Bar aligned");
  Show(program, "");
  EXPECT_EQ(host->AllLines(), (std::vector<std::string>{"~1@Bar aligned@", "~1@ @"}));
}

}  // namespace
}  // namespace quillon
