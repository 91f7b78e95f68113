// The POSIX platform's registry: the hive file named by the environment.
#include <iostream>

#include "platform/hive/hive_registry.h"
#include "platform/posix/posix_platform.h"

namespace platform {

std::unique_ptr<Registry> OpenDefaultRegistry() {
  auto hive = std::make_unique<HiveRegistry>(DefaultHivePath());
  if (!hive->load_error().empty()) {
    std::cerr << "quillon: the registry hive cannot be read (" << hive->load_error()
              << "); its keys do not open and it will not be changed\n";
  }
  return hive;
}

}  // namespace platform
