/*
 * Windows offers only the NUL device; the other odd files are reported as absent.
 */
#include "support/odd_files.h"

namespace test_support {

bool MakeNamedPipe(const std::string&) { return false; }

std::string Device() { return "NUL"; }

bool MakeUnreadable(const std::string&) { return false; }

std::string UnreadableFile() { return ""; }

}  // namespace test_support
