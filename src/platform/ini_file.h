// Reading private-profile (INI) files by the Windows reader's rules:
// section and key names compare without regard to case and are trimmed,
// lines starting with ";" are comments, a matching pair of outer quotes
// around a value is removed, the first matching key wins, and the value is
// cut to `buffer_size - 1` characters. Only a regular file of at most
// 16 MiB is read: a pipe, a device, a folder or a larger file reads as a
// missing one, at once.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

std::string ReadPrivateProfileString(const std::string& file, const std::string& section,
                                     const std::string& key, const std::string& default_value,
                                     std::size_t buffer_size);

}  // namespace platform
