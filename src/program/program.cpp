/*
 * Builds one run's state: the string table before the link using it, the link before commands.
 */
#include "program/program.h"

namespace quillon {

Program::Program(platform::Platform& platform_in, host::ObjectRegistry& objects_in)
    : platform(platform_in),
      objects(objects_in),
      strings(platform_in),
      link(platform_in, objects_in, strings),
      commands(link) {}

}  // namespace quillon
