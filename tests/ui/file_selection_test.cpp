// SelectFile and its form: what the dialog is given and what comes back.
#include "ui/file_selection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fake/fake_platform.h"

namespace ui {
namespace {

// The outputs start as "stale" so each test can see SelectFile overwrite them.
class SelectFileTest : public ::testing::Test {
 protected:
  platform::FakePlatform fake;
  std::string file_name = "stale", folder = "stale";
};

// Empty folder and title give the defaults: the data-file title, the .dat filter selected first,
// flags 0 and the application folder. The chosen path is split into a folder with its trailing
// separator and a file name.
TEST_F(SelectFileTest, OpensWithDefaultsInTheProgramFolderAndSplitsTheResult) {
  fake.file_dialog_answers = {"/data/bars/bar1.dat"};
  EXPECT_EQ(SelectFile(fake, file_name, folder, "", ""), "/data/bars/bar1.dat");
  EXPECT_EQ(file_name, "bar1.dat");
  EXPECT_EQ(folder, "/data/bars/");
  ASSERT_EQ(fake.file_dialogs.size(), 1u);
  const auto& dialog = fake.file_dialogs[0];
  EXPECT_EQ(dialog.title, "Select Data File");
  EXPECT_EQ(dialog.filter, "Data Files (*.dat)|*.dat|All Files (*.*)|*.*");
  EXPECT_EQ(dialog.filter_index, 1);
  EXPECT_EQ(dialog.flags, 0);
  EXPECT_EQ(dialog.initial_dir, fake.app_folder);
}

// Each call uses one scripted answer. A starting folder is used only when it exists; a missing one
// falls back to the application folder, as does an empty title to the default.
TEST_F(SelectFileTest, UsesTheGivenTitleAndAnExistingStartingFolder) {
  const std::string start = std::filesystem::temp_directory_path().string();
  fake.file_dialog_answers = {"", ""};
  SelectFile(fake, file_name, folder, start, "Step bar file");
  SelectFile(fake, file_name, folder, start + "/quillon-missing-folder", "");
  EXPECT_EQ(fake.file_dialogs[0].title, "Step bar file");
  EXPECT_EQ(fake.file_dialogs[0].initial_dir, start);
  EXPECT_EQ(fake.file_dialogs[1].title, "Select Data File");
  EXPECT_EQ(fake.file_dialogs[1].initial_dir, fake.app_folder);
}

// Cancelling clears both outputs as well as the returned path.
TEST_F(SelectFileTest, CancelGivesEmptyTextEverywhere) {
  fake.file_dialog_answers = {""};
  EXPECT_EQ(SelectFile(fake, file_name, folder, "", ""), "");
  EXPECT_EQ(file_name, "");
  EXPECT_EQ(folder, "");
}

// The form's filter and flags go to the dialog unchanged, and its Path keeps the trailing
// backslash.
TEST_F(SelectFileTest, TheFormHandsItsOwnSettingsToTheDialog) {
  fake.file_dialog_answers = {"C:\\bars\\b.txt"};
  frmCommonDialog form(fake);
  EXPECT_EQ(form.Title(), "");
  EXPECT_EQ(form.Flags(), 0);
  form.SetFilter("Text (*.txt)|*.txt");
  form.SetFlags(4);
  EXPECT_EQ(form.Browse(), "C:\\bars\\b.txt");
  EXPECT_EQ(form.Path(), "C:\\bars\\");
  EXPECT_EQ(form.FileName(), "b.txt");
  EXPECT_EQ(fake.file_dialogs[0].filter, "Text (*.txt)|*.txt");
  EXPECT_EQ(fake.file_dialogs[0].flags, 4);
}

}  // namespace
}  // namespace ui
