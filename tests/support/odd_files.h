// Files of the operating system that are not regular files, for the tests of
// how Quillon treats them. Each platform's test build brings its own.
#pragma once

#include <string>

namespace test_support {

// Makes a named pipe at `path` that no one writes to; false where the
// system has no such pipe under an ordinary file name (Windows).
bool MakeNamedPipe(const std::string& path);

// A device whose reading may never end ("/dev/zero"; "NUL" on Windows).
std::string Device();

// Takes every permission from the file at `path`; true when this process
// can then no longer read it (not as root, and not on Windows, where the
// file is left alone).
bool MakeUnreadable(const std::string& path);

// A file that opens but every read of which fails; "" where there is none.
std::string UnreadableFile();

}  // namespace test_support
