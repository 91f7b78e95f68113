#!/usr/bin/env bash
# Installs the Debian packages Quillon needs to build and test, and nothing
# when they are all present. Safe to run again and again. With the argument
# "fuzz" it adds clang and libFuzzer for the fuzz targets; with "windows" the
# mingw-w64 cross compiler and Wine for the Windows build; with "test" the
# browser and PDF tools that print the report page in the tests (`make test`
# asks for them; `make demo` does not need them).
set -euo pipefail

packages=(
  g++ cmake make
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev
  libedit-dev
  binutils-mingw-w64-x86-64
  cpp
  nlohmann-json3-dev libcli11-dev
  zlib1g-dev librsvg2-bin
  libsqlite3-dev libpqxx-dev postgresql
)

# `scripts/bootstrap.sh fuzz` (make fuzz, CI): clang and its libFuzzer too.
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi

# `scripts/bootstrap.sh test` (make test, CI): headless Chromium and poppler's
# pdfinfo/pdftotext for the report's browser test.
if [ "${1:-}" = "test" ]; then
  packages+=(chromium poppler-utils)
fi

# --- Windows: the mingw-w64 cross compiler and Wine, only when asked -------
if [ "${1:-}" = "windows" ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix
    libz-mingw-w64-dev
    wine64
    googletest
  )
  # npm fetches SQLite's amalgamation for the Windows build
  # (cmake/sqlite_amalgamation.cmake).
  command -v npm >/dev/null || packages+=(npm)
fi
# ---------------------------------------------------------------------------

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "bootstrap: run as root (or install these packages yourself): ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
