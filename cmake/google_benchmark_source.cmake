# Google Benchmark for the Windows build, compiled from Debian's source
# package of it with the mingw-w64 cross compiler: Debian ships the library
# for Linux only. The upstream release tarball (the source package's
# benchmark_<version>.orig.tar.gz) is pinned by version and SHA-256, the
# one the package's .dsc lists, and checked before use.
#
# It is fetched once per build folder from Debian's archive. A machine that
# cannot reach it can hand the file over:
# -DQUILLON_BENCHMARK_SOURCE_FILE=/path/benchmark_1.7.1.orig.tar.gz (checked
# the same way).
#
# Defines benchmark::benchmark, as find_package(benchmark) does on Linux.

set(QUILLON_BENCHMARK_VERSION 1.7.1)
set(QUILLON_BENCHMARK_SHA256 6430e4092653380d9dc4ccb45a1e2dc9259d581f4866dc0759713126056bc1d7)
set(QUILLON_BENCHMARK_URL
    "http://deb.debian.org/debian/pool/main/b/benchmark/benchmark_${QUILLON_BENCHMARK_VERSION}.orig.tar.gz")
set(QUILLON_BENCHMARK_SOURCE_FILE "" CACHE FILEPATH
    "benchmark_${QUILLON_BENCHMARK_VERSION}.orig.tar.gz, when it cannot be fetched here")

set(_gb_dir ${CMAKE_BINARY_DIR}/google-benchmark)
set(_gb_source ${_gb_dir}/benchmark-${QUILLON_BENCHMARK_VERSION})
set(_gb_stamp ${_gb_source}.ready)
if(NOT EXISTS ${_gb_stamp})
  if(QUILLON_BENCHMARK_SOURCE_FILE)
    set(_gb_tarball ${QUILLON_BENCHMARK_SOURCE_FILE})
  else()
    set(_gb_tarball ${_gb_dir}/download/benchmark_${QUILLON_BENCHMARK_VERSION}.orig.tar.gz)
    if(NOT EXISTS ${_gb_tarball})
      message(STATUS "Fetching Google Benchmark ${QUILLON_BENCHMARK_VERSION}: ${QUILLON_BENCHMARK_URL}")
      file(DOWNLOAD ${QUILLON_BENCHMARK_URL} ${_gb_tarball} STATUS _gb_status TIMEOUT 120)
      list(GET _gb_status 0 _gb_code)
      if(NOT _gb_code EQUAL 0)
        file(REMOVE ${_gb_tarball})
        message(FATAL_ERROR "Cannot fetch ${QUILLON_BENCHMARK_URL}: ${_gb_status}; give "
                            "-DQUILLON_BENCHMARK_SOURCE_FILE=benchmark_${QUILLON_BENCHMARK_VERSION}.orig.tar.gz")
      endif()
    endif()
  endif()
  file(SHA256 ${_gb_tarball} _gb_actual)
  if(NOT _gb_actual STREQUAL QUILLON_BENCHMARK_SHA256)
    if(NOT QUILLON_BENCHMARK_SOURCE_FILE)
      file(REMOVE ${_gb_tarball})
    endif()
    message(FATAL_ERROR "${_gb_tarball} has SHA-256 ${_gb_actual}, not the pinned "
                        "${QUILLON_BENCHMARK_SHA256}")
  endif()
  file(REMOVE_RECURSE ${_gb_source})
  file(ARCHIVE_EXTRACT INPUT ${_gb_tarball} DESTINATION ${_gb_dir}
       PATTERNS benchmark-${QUILLON_BENCHMARK_VERSION}/include benchmark-${QUILLON_BENCHMARK_VERSION}/src)
  file(TOUCH ${_gb_stamp})
endif()

# The library's own sources, as its build compiles them (without the main
# of benchmark_main).
file(GLOB _gb_sources ${_gb_source}/src/*.cc)
list(FILTER _gb_sources EXCLUDE REGEX "benchmark_main\\.cc$")
add_library(quillon_google_benchmark STATIC ${_gb_sources})
target_include_directories(quillon_google_benchmark SYSTEM PUBLIC ${_gb_source}/include)
target_compile_definitions(quillon_google_benchmark PUBLIC BENCHMARK_STATIC_DEFINE
                           PRIVATE HAVE_STD_REGEX HAVE_STEADY_CLOCK)
target_link_libraries(quillon_google_benchmark PUBLIC shlwapi)
# Its authors' code, not held to Quillon's warnings, no debug information.
target_compile_options(quillon_google_benchmark PRIVATE -w -g0)
add_library(benchmark::benchmark ALIAS quillon_google_benchmark)
