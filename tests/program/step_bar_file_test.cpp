// The step bar data file: its exact layout, reading it back, and the files
// that are refused with a message instead of filling the record.
#include "program/step_bar_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/fake/fake_platform.h"

namespace quillon {
namespace {

// Appends the name straight to TempDir and adds the process id, so runs at the same time do not
// share files.
std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "quillon_" + std::to_string(::getpid()) + "_" + name;
}

// Binary mode keeps the given line ends, so the CRLF and bare LF cases reach the reader as
// written.
std::string WriteText(const std::string& name, const std::string& text) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A record whose values test the file's formats: fifth-decimal face positions, both ends of the
// value range in plane point 3 and a tiny negative Y.
StepBarData ThreeFaceBar() {
  StepBarData bar;
  bar.BarMaker = "MOORE";
  bar.StepPitch = 25.4;
  bar.FaceCount = 3;
  // Position 0 is not written; the file holds the face count and then positions 1 to 3 only.
  bar.FacePositions = {0, 25.4, 50.80001, 76.19999};
  bar.PlanePointCount = 3;
  bar.PlanePoints[1] = {20, 5};
  bar.PlanePoints[2] = {200, -8.5};
  bar.PlanePoints[3] = {-9999.99999, 99999.99999};
  bar.LinePointCount = 2;
  bar.LinePoints[1] = {30, 12.7};
  bar.LinePoints[2] = {420, -0.00001};
  return bar;
}

// Each item ends with CRLF, counts are written as ' 3 ', and every value takes 11 characters with
// five decimals, so -9999.99999 and 99999.99999 fill the field exactly.
TEST(StepBarFileTest, WritesTheExactLayoutAndReadsItBack) {
  platform::FakePlatform platform;
  platform.decimal_separator = ',';  // the file keeps its period
  const std::string path = TempPath("three.dat");
  std::string error;
  ASSERT_TRUE(WriteStepBarData(platform, path, ThreeFaceBar(), error)) << error;
  EXPECT_EQ(ReadText(path),
            "MOORE\r\n 3 \r\n   25.40000\r\n   50.80001\r\n   76.19999\r\n 3 \r\n"
            "   20.00000\r\n    5.00000\r\n  200.00000\r\n   -8.50000\r\n-9999.99999\r\n"
            "99999.99999\r\n 2 \r\n   30.00000\r\n   12.70000\r\n  420.00000\r\n"
            "   -0.00001\r\n");

  StepBarData read;
  // Set to 7 first, so 25.4 below shows that the reader sets the pitch, which has no item of its
  // own in the file.
  read.StepPitch = 7;
  ASSERT_TRUE(ReadStepBarData(path, read, error)) << error;
  const StepBarData bar = ThreeFaceBar();
  EXPECT_EQ(read.BarMaker, "MOORE");
  EXPECT_EQ(read.StepPitch, 25.4);
  EXPECT_EQ(read.FaceCount, 3);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(read.FacePositions[i], bar.FacePositions[i]) << i;
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(read.PlanePoints[i].X, bar.PlanePoints[i].X);
    EXPECT_EQ(read.PlanePoints[i].Y, bar.PlanePoints[i].Y);
  }
  EXPECT_EQ(read.LinePoints[2].Y, -0.00001);
  std::filesystem::remove(path);
}

// Only what the file lists is overwritten: counts of zero read no points, and entries past the
// counts keep their old values.
TEST(StepBarFileTest, ReadsFreeFormatItemsAndKeepsEntriesBeyondTheCounts) {
  StepBarData record = ThreeFaceBar();
  record.StepPitch = 7;
  std::string error;
  // Commas end items too, LF alone ends a line, a zero count reads no points,
  // and what follows the last point is ignored.
  const std::string path =
      WriteText("free.dat", "WEBBER\n2, 25.001 ,  50\n0\n2\n1,2\n3,4\nanything\n");
  ASSERT_TRUE(ReadStepBarData(path, record, error)) << error;
  // The pitch is 25, not the first face position 25.001.
  EXPECT_EQ(record.StepPitch, 25);
  EXPECT_EQ(record.FaceCount, 2);
  EXPECT_EQ(record.FacePositions[2], 50);
  // Entries beyond the new counts keep the earlier record's values: face 3 at 76.19999 and plane
  // point 2 Y at -8.5.
  EXPECT_EQ(record.FacePositions[3], 76.19999);  // left by the earlier file
  EXPECT_EQ(record.PlanePointCount, 0);
  EXPECT_EQ(record.PlanePoints[2].Y, -8.5);
  // The line count 2 takes '1,2' and '3,4', so line point 2 X is 3 and 'anything' is never read.
  EXPECT_EQ(record.LinePoints[2].X, 3);

  // A lower-case maker is read whole and leaves the pitch as it was.
  const std::string lower = WriteText("lower.dat", "moore\r\n 1 \r\n 25.4\r\n 0 \r\n 0 \r\n");
  ASSERT_TRUE(ReadStepBarData(lower, record, error)) << error;
  EXPECT_EQ(record.BarMaker, "moore");
  EXPECT_EQ(record.StepPitch, 25);
  EXPECT_EQ(record.FaceCount, 1);
  // The read succeeds, yet MeasurableProblem still names a problem for this one-face record.
  EXPECT_NE(MeasurableProblem(record), "");
  std::filesystem::remove(path);
  std::filesystem::remove(lower);
}

// Each broken text must fail with one line that names the path and the fault: for example, '25,4'
// splits into positions 25 and 4, so the file ends before the plane point count.
TEST(StepBarFileTest, RefusesABrokenFileWithOneLineAndLeavesTheRecord) {
  struct Case {
    const char* text;
    const char* expected;  // part of the message
  };
  const Case cases[] = {
      {"", "the file is empty"},
      {"MOORE\r\n 2 \r\n 25.4\r\n", "ends before the face position 2"},
      {"MOORE\r\n 2 \r\n 25.4\r\n abc\r\n", "line 4: the face position 2 is not a number: 'abc'"},
      {"MOORE\r\n 2 \r\n 25.4\r\n\r\n 50.8\r\n", "line 4: the face position 2 is not a number: ''"},
      {"MOORE\r\n 2 \r\n 25,4\r\n", "ends before the plane point count"},
      {"MOORE\r\n -1 \r\n", "line 2: the face count -1 lies outside 0 to 50"},
      {"MOORE\r\n 51 \r\n", "line 2: the face count 51 lies outside 0 to 50"},
      {"MOORE\r\n 1.5 \r\n", "line 2: the face count is not a whole number: 1.5"},
      {"MOORE\r\n 1 \r\n 25.4\r\n 11 \r\n",
       "line 4: the plane point count 11 lies outside 0 to 10"},
      {"MOORE\r\n 1 \r\n 25.4\r\n 0 \r\n 1 \r\n 5\r\n", "ends before the Y of the line point 1"},
      {"MOORE\r\n 1 \r\n nan\r\n", "is not a number: 'nan'"},
  };
  for (const Case& c : cases) {
    const std::string path = WriteText("broken.dat", c.text);
    StepBarData record = ThreeFaceBar();
    std::string error;
    EXPECT_FALSE(ReadStepBarData(path, record, error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // Counts still at 3 show that nothing was copied in, even when the fault lies after items that
    // read correctly.
    EXPECT_EQ(record.FaceCount, 3) << c.text;
    EXPECT_EQ(record.PlanePointCount, 3) << c.text;
    std::filesystem::remove(path);
  }
  StepBarData record;
  std::string error;
  // A missing path and a folder are refused with their own messages.
  EXPECT_FALSE(ReadStepBarData(TempPath("missing.dat"), record, error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  EXPECT_FALSE(ReadStepBarData(::testing::TempDir(), record, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(StepBarFileTest, AValueOutsideTheFieldOrAFailedWriteLeavesTheOldFile) {
  platform::FakePlatform platform;
  const std::string path = TempPath("keep.dat");
  std::string error;
  ASSERT_TRUE(WriteStepBarData(platform, path, ThreeFaceBar(), error)) << error;
  const std::string before = ReadText(path);

  EXPECT_TRUE(FitsDataField(-9999.99999));
  // Fitting is judged on the value rounded to five decimals: 99999.999994 rounds to 99999.99999
  // and fits, while 99999.999996 rounds to 100000.00000 and does not.
  EXPECT_TRUE(FitsDataField(99999.999994));
  EXPECT_FALSE(FitsDataField(-10000));
  EXPECT_FALSE(FitsDataField(99999.999996));  // rounds to 100000.00000
  StepBarData wide = ThreeFaceBar();
  wide.LinePoints[1].X = 123456;
  // The message names the field, 'X of line point 1', and its value, and the file keeps its
  // earlier contents.
  EXPECT_FALSE(WriteStepBarData(platform, path, wide, error));
  EXPECT_NE(error.find("X of line point 1 123456 does not fit"), std::string::npos) << error;
  EXPECT_EQ(ReadText(path), before);

  // The fake platform reports this write error; it appears in the message while the old file
  // stays.
  platform.file_write_error = "No space left on device";
  EXPECT_FALSE(WriteStepBarData(platform, path, ThreeFaceBar(), error));
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_EQ(ReadText(path), before);

  // A name that is a folder is refused by the real file system.
  platform.file_write_error.clear();
  const std::string folder = TempPath("folder.dat");
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(WriteStepBarData(platform, folder, ThreeFaceBar(), error));
  // The folder survives the refused write.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  std::filesystem::remove(folder);
  std::filesystem::remove(path);
}

// A link planted at the data file's name is replaced, never written through,
// and a temporary file that a killed write left beside it goes.
TEST(StepBarFileTest, AWriteNeverFollowsALinkAndClearsAKilledWritesLeftovers) {
  platform::FakePlatform platform;
  const std::string victim = WriteText("victim.txt", "someone else's file\n");
  const std::string path = TempPath("linked.dat");
  std::error_code ec;
  std::filesystem::create_symlink(victim, path, ec);
  // Skipped where the file system cannot make links.
  if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
  const std::string stale = path + ".tmp-k1LLed";
  WriteText("linked.dat.tmp-k1LLed", "MOORE\r\n 3 \r\n");
  // The leftover is backdated two hours before the write and must be gone after it.
  std::filesystem::last_write_time(
      stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  std::string error;
  ASSERT_TRUE(WriteStepBarData(platform, path, ThreeFaceBar(), error)) << error;
  // The link's target is unchanged, and the name now holds a plain file that starts with the maker
  // line.
  EXPECT_EQ(ReadText(victim), "someone else's file\n");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadText(path).substr(0, 7), "MOORE\r\n");
  EXPECT_FALSE(std::filesystem::exists(stale));
  std::filesystem::remove(path);
  std::filesystem::remove(victim);
}

}  // namespace
}  // namespace quillon
