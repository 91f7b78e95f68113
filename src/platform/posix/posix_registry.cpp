// The POSIX platform's registry: the hive file named by the environment.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "platform/hive/hive_registry.h"
#include "platform/posix/posix_platform.h"

namespace platform {

std::string DefaultHivePath() {
  // A non-empty QUILLON_REGISTRY names the hive outright.
  if (const char* path = std::getenv("QUILLON_REGISTRY"); path != nullptr && *path != '\0') {
    return path;
  }
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when it is absolute; a relative value is ignored.
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/quillon/registry.reg";
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
    home = env;
  } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
    home = user->pw_dir;
  }
  // With neither HOME nor a passwd entry, home stays empty and the path falls under /.config.
  return home + "/.config/quillon/registry.reg";
}

std::unique_ptr<Registry> OpenDefaultRegistry() {
  auto hive = std::make_unique<HiveRegistry>(DefaultHivePath());
  // The hive is returned even when it failed to load; the error is only reported on stderr.
  if (!hive->load_error().empty()) {
    std::cerr << "quillon: the registry hive cannot be read (" << hive->load_error()
              << "); its keys do not open and it will not be changed\n";
  }
  return hive;
}

}  // namespace platform
