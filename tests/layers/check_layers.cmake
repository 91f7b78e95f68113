# Fails when a file under SOURCE_DIR/src includes a header of a higher layer.
# The layers, highest first; a file may include headers of its own layer and
# of the layers below it. The simulator sits beside the stack: it uses only
# the host contract, the common helpers and the platform, and only app/
# includes it.
#
#   cmake -DSOURCE_DIR=<dir> -P check_layers.cmake
set(layers app main procedures history results program ui texts config host common platform)
set(sim_may_include sim host common platform)
set(may_include_sim app)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers.cmake: SOURCE_DIR is not set")
endif()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(faults "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" from ${file})
  list(FIND layers ${from} from_rank)
  if(from_rank EQUAL -1 AND NOT from STREQUAL "sim")
    string(APPEND faults "\n  ${file}: folder ${from} is in no layer")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*$" "\\1" to "${line}")
    if(from STREQUAL "sim")
      list(FIND sim_may_include ${to} allowed)
      if(allowed EQUAL -1)
        string(APPEND faults "\n  ${file}: the simulator includes ${to}/")
      endif()
      continue()
    endif()
    if(to STREQUAL "sim")
      list(FIND may_include_sim ${from} allowed)
      if(allowed EQUAL -1)
        string(APPEND faults "\n  ${file}: ${from}/ includes the simulator")
      endif()
      continue()
    endif()
    list(FIND layers ${to} to_rank)
    if(to_rank EQUAL -1)
      continue()  # a library's own header, such as "nlohmann/json.hpp"
    endif()
    if(to_rank LESS from_rank)
      string(APPEND faults "\n  ${file}: ${from}/ includes ${to}/, a higher layer")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes against the layer order (${layers}):${faults}")
endif()
list(LENGTH files count)
message(STATUS "${count} files keep the layer order")
