// Reading a whole file that must be a regular file, without ever blocking:
// a FIFO with no writer, a device or a folder is refused at once instead of
// hanging in open() or reading for ever.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

enum class FileRead { kRead, kMissing, kNotRegular, kTooLarge, kFailed };

// Reads the file at `path` into `content` when it is a regular file of at
// most `max_bytes` bytes. On kFailed `error_number` holds the errno.
FileRead ReadRegularFile(const std::string& path, std::size_t max_bytes, std::string& content,
                         int& error_number);

}  // namespace platform
