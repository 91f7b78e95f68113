// The example operator script of the README, for runs from any build folder.
// The script names its step bar file relative to the program's folder as the
// README runs it, <source>/build/bin; a test's program folder may lie
// anywhere, so the tests re-root those names at the source folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

// The README's program folder, from which the script's relative names start.
inline const std::string kReadmeProgramFolder = std::string(QUILLON_SOURCE_DIR) + "/build/bin";

// examples/<name> with each answer that names a file relative to the README's
// program folder made absolute. Each such name must name a file there.
inline std::string ExampleScript(const std::string& name) {
  std::ifstream in(std::string(QUILLON_SOURCE_DIR) + "/examples/" + name);
  EXPECT_TRUE(in) << name;
  std::ostringstream script;
  int re_rooted = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("../", 0) == 0) {
      const std::filesystem::path file =
          (std::filesystem::path(kReadmeProgramFolder) / line).lexically_normal();
      EXPECT_TRUE(std::filesystem::is_regular_file(file)) << name << ": " << line;
      line = file.generic_string();
      ++re_rooted;
    }
    script << line << '\n';
  }
  EXPECT_GT(re_rooted, 0) << name << " names no file relative to the program's folder";
  return script.str();
}

}  // namespace e2e
