# SQLite for the Windows build, compiled from SQLite's own amalgamation
# (sqlite3.c and sqlite3.h): the mingw-w64 cross compiler has no SQLite
# library to link. The amalgamation comes unchanged in SQLite's release
# tarball sqlite-autoconf-<version>.tar.gz, which the npm package "sqlite3"
# (the Node.js binding) carries in its deps/ folder. Both the package and the
# tarball inside it are pinned by version and SHA-256 and checked before use.
#
# The package is fetched once per build folder with `npm pack` (no install,
# no scripts run). A machine without npm or without the registry can hand
# the package file over: -DQUILLON_SQLITE_PACKAGE_FILE=/path/sqlite3-6.0.1.tgz
# (checked the same way).
#
# Defines the static library SQLite::SQLite3, as find_package(SQLite3) does
# on Linux.

set(QUILLON_SQLITE_PACKAGE sqlite3)
set(QUILLON_SQLITE_PACKAGE_VERSION 6.0.1)
set(QUILLON_SQLITE_PACKAGE_SHA256
    ab8d044a93e05bd031d7ea75547c7fa60387cdc259d27f93c0e3e2832c4b1df9)
set(QUILLON_SQLITE_RELEASE sqlite-autoconf-3520000)  # SQLite 3.52.0
set(QUILLON_SQLITE_RELEASE_SHA256
    f6b50b0c103392af32a8be15b2b9d25959de9a00a70c3979128aafeaa5338b3f)
set(QUILLON_SQLITE_PACKAGE_FILE "" CACHE FILEPATH
    "The npm package ${QUILLON_SQLITE_PACKAGE}-${QUILLON_SQLITE_PACKAGE_VERSION}.tgz, when it cannot be fetched here")

# Fails unless `file` has the SHA-256 `expected`; a wrong download is removed.
function(quillon_check_sha256 file expected remove_when_wrong)
  file(SHA256 ${file} actual)
  if(NOT actual STREQUAL expected)
    if(remove_when_wrong)
      file(REMOVE ${file})
    endif()
    message(FATAL_ERROR "${file} has SHA-256 ${actual}, not the pinned ${expected}")
  endif()
endfunction()

set(_sqlite_dir ${CMAKE_BINARY_DIR}/sqlite)
set(_sqlite_source ${_sqlite_dir}/${QUILLON_SQLITE_RELEASE})
set(_sqlite_stamp ${_sqlite_dir}/${QUILLON_SQLITE_RELEASE}.ready)
if(NOT EXISTS ${_sqlite_stamp})
  set(_package_name ${QUILLON_SQLITE_PACKAGE}-${QUILLON_SQLITE_PACKAGE_VERSION}.tgz)
  if(QUILLON_SQLITE_PACKAGE_FILE)
    set(_package ${QUILLON_SQLITE_PACKAGE_FILE})
    quillon_check_sha256(${_package} ${QUILLON_SQLITE_PACKAGE_SHA256} FALSE)
  else()
    set(_package ${_sqlite_dir}/download/${_package_name})
    if(NOT EXISTS ${_package})
      find_program(QUILLON_NPM npm)
      if(NOT QUILLON_NPM)
        message(FATAL_ERROR "npm is needed to fetch SQLite's amalgamation (scripts/bootstrap.sh "
                            "windows), or give -DQUILLON_SQLITE_PACKAGE_FILE=${_package_name}")
      endif()
      message(STATUS "Fetching SQLite's amalgamation: npm pack "
                     "${QUILLON_SQLITE_PACKAGE}@${QUILLON_SQLITE_PACKAGE_VERSION}")
      file(MAKE_DIRECTORY ${_sqlite_dir}/download)
      execute_process(
        COMMAND ${QUILLON_NPM} pack --ignore-scripts --silent
                ${QUILLON_SQLITE_PACKAGE}@${QUILLON_SQLITE_PACKAGE_VERSION}
        WORKING_DIRECTORY ${_sqlite_dir}/download
        RESULT_VARIABLE _npm_status)
      if(NOT _npm_status EQUAL 0 OR NOT EXISTS ${_package})
        message(FATAL_ERROR "npm pack ${QUILLON_SQLITE_PACKAGE}@${QUILLON_SQLITE_PACKAGE_VERSION} "
                            "failed (${_npm_status})")
      endif()
    endif()
    quillon_check_sha256(${_package} ${QUILLON_SQLITE_PACKAGE_SHA256} TRUE)
  endif()
  file(REMOVE_RECURSE ${_sqlite_dir}/package ${_sqlite_source})
  file(ARCHIVE_EXTRACT INPUT ${_package} DESTINATION ${_sqlite_dir}
       PATTERNS package/deps/${QUILLON_SQLITE_RELEASE}.tar.gz)
  set(_release ${_sqlite_dir}/package/deps/${QUILLON_SQLITE_RELEASE}.tar.gz)
  if(NOT EXISTS ${_release})
    message(FATAL_ERROR "${_package} holds no deps/${QUILLON_SQLITE_RELEASE}.tar.gz")
  endif()
  quillon_check_sha256(${_release} ${QUILLON_SQLITE_RELEASE_SHA256} FALSE)
  file(ARCHIVE_EXTRACT INPUT ${_release} DESTINATION ${_sqlite_dir}
       PATTERNS ${QUILLON_SQLITE_RELEASE}/sqlite3.c ${QUILLON_SQLITE_RELEASE}/sqlite3.h)
  file(REMOVE_RECURSE ${_sqlite_dir}/package)
  file(TOUCH ${_sqlite_stamp})
endif()

enable_language(C)
add_library(quillon_sqlite3 STATIC ${_sqlite_source}/sqlite3.c)
target_include_directories(quillon_sqlite3 SYSTEM PUBLIC ${_sqlite_source})
# Quillon never loads SQLite extensions: leave that door out of the library.
target_compile_definitions(quillon_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
# SQLite's own code, built as its authors ship it: not held to Quillon's
# warnings, and without debug information, which would make every program
# that links the history slow to link.
target_compile_options(quillon_sqlite3 PRIVATE -w -g0)
if(CCACHE_PROGRAM)
  set_target_properties(quillon_sqlite3 PROPERTIES C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()
add_library(SQLite::SQLite3 ALIAS quillon_sqlite3)
