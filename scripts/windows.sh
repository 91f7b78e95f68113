#!/usr/bin/env bash
# Quillon for Windows: cross-built with mingw-w64, run under Wine.
#   scripts/windows.sh build [BUILD]            configure and build into BUILD (build-windows)
#   scripts/windows.sh test [BUILD]             every test program under Wine
#   scripts/windows.sh demo [BUILD [LINUX]]     the demo under Wine (out/windows/), compared
#                                               with the Linux build LINUX (build) when it is there
#   scripts/windows.sh compare [BUILD [LINUX]]  every operator script of examples/ on both
#                                               builds: the transcripts, reports and exit
#                                               statuses must be the same
#   scripts/windows.sh registry [BUILD]         a value set with "quillon.exe config set" is
#                                               read back by Wine's own "reg query", and one
#                                               set by "reg add" by "quillon.exe config get"
#   scripts/windows.sh wine [BUILD] PROGRAM ... a program under the build's Wine prefix
# Wine runs with a prefix of its own inside the build folder, no display and
# no messages of its own; the prefix is made on first use.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:?usage: scripts/windows.sh build|test|demo|compare|registry|wine [BUILD] ...}
build=${2:-build-windows}
linux=${3:-build}
jobs=${JOBS:-2}

wine_setup() {
  wine=/usr/lib/wine/wine64
  [ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
  wineserver=/usr/lib/wine/wineserver
  [ -x "$wineserver" ] || wineserver=$(command -v wineserver)
  export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "windows: making the Wine prefix $WINEPREFIX"
    "$wine" wineboot -i >/dev/null 2>&1 </dev/null || true
    "$wineserver" -w
  fi
}

# Runs quillon.exe and the Linux quillon on one operator script; prints
# "same" or the differences.
compare_script() {
  local script=$1 machine=$2 name out status_linux status_windows
  name=$(basename "$script" .answers)
  out=out/compare/$name
  rm -rf "$out" && mkdir -p "$out/linux" "$out/windows"
  set +e
  "$linux/bin/quillon" --answers "$script" --report "$out/linux/report.txt" \
    --transcript "$out/linux/transcript.jsonl" --results "$out/linux/results" \
    --history "$out/linux/history.db" "$machine" >"$out/linux/screen.txt" 2>&1 </dev/null
  status_linux=$?
  "$wine" "$build/bin/quillon.exe" --answers "$script" --report "$out/windows/report.txt" \
    --transcript "$out/windows/transcript.jsonl" --results "$out/windows/results" \
    --history "$out/windows/history.db" "$machine" >"$out/windows/screen.txt" 2>&1 </dev/null
  status_windows=$?
  set -e
  local same=1
  if [ "$status_linux" != "$status_windows" ]; then
    echo "compare: $script: exit status $status_linux on Linux, $status_windows under Wine"
    same=0
  fi
  for file in report.txt transcript.jsonl; do
    # A file's full name differs as the systems write it: Wine's
    # Z:\work\... is /work/... on Linux (in the transcript with its JSON
    # escapes), and a file beside the program is in the other build's bin/.
    # Only lines naming such a path are rewritten.
    sed -e '/Z:\\/{s#Z:\\\\#/#g;s#Z:\\#/#g;s#\\\\#/#g;s#\\#/#g}' \
      -e "s#$PWD/$build/bin/#$PWD/$linux/bin/#g" "$out/windows/$file" >"$out/windows/$file.paths"
    if ! cmp -s "$out/linux/$file" "$out/windows/$file.paths"; then
      echo "compare: $script: $file differs"
      diff "$out/linux/$file" "$out/windows/$file.paths" | head -20 || true
      same=0
    fi
  done
  if [ "$same" = 1 ]; then
    echo "compare: $script on '$machine': same transcript ($(wc -l <"$out/linux/transcript.jsonl")" \
      "batches), report and exit status ($status_linux) on Linux and under Wine"
  fi
  [ "$same" = 1 ]
}

case "$what" in
  build)
    ./scripts/bootstrap.sh windows
    # The Linux build's optimisation without its debug information, which
    # makes the statically linked programs slow to link.
    # shellcheck disable=SC2086
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" ${CMAKE_FLAGS:-} >/dev/null
    cmake --build "$build" -j "$jobs"
    ;;
  test)
    # quillon.exe must run with nothing but Windows' own libraries.
    extra=$(x86_64-w64-mingw32-objdump -p "$build/bin/quillon.exe" | sed -n 's/^\tDLL Name: //p' |
      grep -viE '^(kernel32|user32|advapi32|comdlg32|gdi32|msvcrt)\.dll$' || true)
    if [ -n "$extra" ]; then
      echo "windows: quillon.exe needs libraries Windows does not have: $extra" >&2
      exit 1
    fi
    wine_setup
    # The registry tests write under a key of their own and remove it.
    (cd "$build" && ctest --output-on-failure -j "$jobs")
    "$wineserver" -w
    ;;
  demo)
    # The demo of scripts/demo.sh: a whole measurement with its results
    # files and its record in the calibration history.
    wine_setup
    rm -rf out/windows && mkdir -p out/windows
    set +e
    "$wine" "$build/bin/quillon.exe" --answers examples/measure.answers \
      --report out/windows/report.txt --transcript out/windows/transcript.jsonl \
      --results out/windows/results --mpe 2.5+L/300 --history out/windows/history.db demo 2>&1 \
      </dev/null | tr -d '\r' | tee out/windows/demo-screen.txt
    status=${PIPESTATUS[0]}
    set -e
    echo
    echo "== The report (out/windows/report.txt)"
    cat out/windows/report.txt
    echo
    echo "== The results files (out/windows/results)"
    ls out/windows/results
    echo
    echo "== The calibration history"
    "$wine" "$build/bin/quillon.exe" history list --history out/windows/history.db </dev/null 2>&1 |
      tr -d '\r' || true
    echo
    echo "demo-windows: exit status $status; report in out/windows/report.txt, transcript in" \
      "out/windows/transcript.jsonl ($(wc -l <out/windows/transcript.jsonl) batches)"
    if [ -x "$linux/bin/quillon" ]; then
      compare_script examples/measure.answers demo
    else
      echo "demo-windows: no Linux build in $linux to compare with (make build)"
    fi
    "$wineserver" -w
    exit "$status"
    ;;
  compare)
    wine_setup
    failed=0
    for script in examples/*.answers; do
      compare_script "$script" demo || failed=1
    done
    "$wineserver" -w
    exit "$failed"
    ;;
  registry)
    wine_setup
    key='HKLM\SOFTWARE\Corvane\QuillonCheck'
    value="C:\Program Files\Quillon $$"
    "$wine" "$build/bin/quillon.exe" config set QuillonCheck InstallDirectory "$value" </dev/null
    read_back=$("$wine" reg query "$key" /v InstallDirectory </dev/null | tr -d '\r' |
      sed -n 's/^ *InstallDirectory *REG_SZ *//p')
    "$wine" reg add "$key" /v DefaultLanguage /d 1031 /f </dev/null >/dev/null
    language=$("$wine" "$build/bin/quillon.exe" config get QuillonCheck DefaultLanguage </dev/null |
      tr -d '\r')
    "$wine" reg delete "$key" /f </dev/null >/dev/null
    "$wineserver" -w
    if [ "$read_back" != "$value" ] || [ "$language" != 1031 ]; then
      echo "registry: reg query read '$read_back' (set '$value'); quillon read '$language' (set 1031)"
      exit 1
    fi
    echo "registry: quillon.exe config set/get and Wine's reg query/add agree on $key"
    ;;
  wine)
    wine_setup
    shift 2
    "$wine" "$@"
    ;;
  *)
    echo "usage: scripts/windows.sh build|test|demo|compare|registry|wine [BUILD] ..." >&2
    exit 2
    ;;
esac
