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
#   scripts/windows.sh com [BUILD [LINUX]]      Quillon beside a measuring host in another
#                                               process, through automation (COM); part of test
#   scripts/windows.sh ipp [BUILD [LINUX]]      a measurement over I++ DME between the systems:
#                                               quillon.exe against the Linux quillon-ippd and
#                                               the Linux quillon against quillon-ippd.exe give
#                                               what Linux gives on both ends; part of test
#   scripts/windows.sh bench [BUILD] [ARGS...]  the automation benchmark (bench_automation.exe,
#                                               with Google Benchmark built from its pinned
#                                               source): calls to the test host in another
#                                               process against the same calls in-process
#   scripts/windows.sh wine [BUILD] PROGRAM ... a program under the build's Wine prefix
# Wine runs with a prefix of its own inside the build folder, no display and
# no messages of its own; the prefix is made on first use.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:?usage: scripts/windows.sh build|test|demo|compare|registry|com|ipp|bench|wine [BUILD] ...}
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

# FILE as the Linux build writes it. A file's full name differs as the
# systems write it: Wine's Z:\work\... is /work/... on Linux (in the
# transcript with its JSON escapes), and a file beside the program is in the
# other build's bin/. Only lines naming such a path are rewritten.
as_linux_paths() {
  sed -e '/Z:\\/{s#Z:\\\\#/#g;s#Z:\\#/#g;s#\\\\#/#g;s#\\#/#g}' \
    -e "s#$PWD/$build/bin/#$PWD/$linux/bin/#g" "$1"
}

# same_as_linux WHAT LINUX_FILE FILE: FILE, its paths written as Linux
# writes them (in FILE.paths), is LINUX_FILE; else says that WHAT differs
# and how.
same_as_linux() {
  as_linux_paths "$3" >"$3.paths"
  cmp -s "$2" "$3.paths" && return 0
  echo "$1 differs" >&2
  diff "$2" "$3.paths" | head -20 >&2 || true
  return 1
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
    same_as_linux "compare: $script: $file" "$out/linux/$file" "$out/windows/$file" || same=0
  done
  if [ "$same" = 1 ]; then
    echo "compare: $script on '$machine': same transcript ($(wc -l <"$out/linux/transcript.jsonl")" \
      "batches), report and exit status ($status_linux) on Linux and under Wine"
  fi
  [ "$same" = 1 ]
}

# --- Automation: Quillon beside a measuring host in another process ----------
# The test host (tests/com/quillon_test_host.exe) is a local automation
# server of Halvane.Application and Ventrix.Ventrix that runs Quillon's
# embedded simulator. Every run has a timeout, and every group ends with the
# Wine server shut down and waited for (a run that starts while it shuts
# down can hang).
com_out=out/com

# A file's Windows name under Wine (drive Z: is the root).
com_winpath() {
  local path
  path=$(realpath -m "$1")
  echo "Z:${path//\//\\}"
}

com_end_group() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
}

# com_run NAME SECONDS PROGRAM ARGS...: output in $com_out/NAME.txt, the exit
# status in com_status.
com_run() {
  local name=$1 seconds=$2
  shift 2
  set +e
  timeout -k 5 "$seconds" "$wine" "$@" </dev/null 2>&1 | tr -d '\r' >"$com_out/$name.txt"
  com_status=${PIPESTATUS[0]}
  set -e
}

com_fail() {
  echo "com: $1" >&2
  sed 's/^/    /' "$com_out/$2.txt" | tail -20 >&2 || true
  com_failed=1
}

# com_expect NAME STATUS TEXT: the run ended with STATUS and said TEXT.
com_expect() {
  if [ "$com_status" != "$2" ]; then
    com_fail "$1: exit status $com_status, expected $2" "$1"
  elif [ -n "$3" ] && ! grep -qF -- "$3" "$com_out/$1.txt"; then
    com_fail "$1: the output does not say: $3" "$1"
  else
    echo "com: $1: exit status $2${3:+, \"$3\"}"
  fi
}

# com_same DIR: the transcript and report in DIR are the Linux run's.
com_same() {
  local dir=$1 file
  for file in report.txt transcript.jsonl; do
    if ! same_as_linux "com: $dir: $file (against the Linux run)" "$com_out/linux/$file" \
      "$com_out/$dir/$file"; then
      com_failed=1
      return
    fi
  done
  echo "com: $dir: transcript ($(wc -l <"$com_out/$dir/transcript.jsonl") batches) and report" \
    "equal the Linux in-process run"
}

com_tests() {
  local host_exe=$build/bin/quillon_test_host.exe quillon=$build/bin/quillon.exe
  local own=tests/com/measure.own.answers host_answers=tests/com/measure.host.answers
  com_failed=0
  rm -rf "$com_out" && mkdir -p "$com_out/linux" "$com_out/hand" "$com_out/embedding"
  "$linux/bin/quillon" --answers examples/measure.answers --report "$com_out/linux/report.txt" \
    --transcript "$com_out/linux/transcript.jsonl" --results "$com_out/linux/results" \
    --history "$com_out/linux/history.db" demo >"$com_out/linux/screen.txt" 2>&1 </dev/null

  # Started by hand: the system launches the test host for Halvane.Application.
  com_run register-host 60 "$host_exe" /RegServer --answers "$(com_winpath $host_answers)" \
    --transcript "$(com_winpath $com_out/hand/transcript.jsonl)" \
    --report "$(com_winpath $com_out/hand/report.txt)"
  com_expect register-host 0 ""
  com_run register 60 "$quillon" /regserver
  com_expect register 0 "Quillon.Agent {272D09C6-CA9F-43BF-B574-768E953DA025} is registered"
  com_run hand 180 "$quillon" --answers "$own" --host system --results "$com_out/hand/results" demo
  com_expect hand 0 ""
  [ "$com_status" = 0 ] && com_same hand
  com_end_group

  # Started by the host: the test host creates Quillon.Agent and the system
  # launches quillon.exe -Embedding with the registered options.
  com_run register 60 "$quillon" -RegServer --answers "$(com_winpath $own)" \
    --results "$(com_winpath $com_out/embedding/results)"
  com_expect register 0 "is registered"
  com_run embedding 180 "$host_exe" --start-agent demo --answers "$host_answers" \
    --transcript "$com_out/embedding/transcript.jsonl" --report "$com_out/embedding/report.txt"
  com_expect embedding 0 ""
  [ "$com_status" = 0 ] && com_same embedding
  com_end_group

  # Scripts as the host: a JScript object as the host context, VBScript's
  # by-reference variables. cscript exits 0 on a script error, so the
  # scripts end with WScript.Quit and every check prints "ok:".
  com_run register-host 60 "$host_exe" /RegServer
  com_run register 60 "$quillon" /RegServer --answers "$(com_winpath $own)"
  com_run script-js 90 cscript.exe //nologo "$(com_winpath tests/com/agent_client.js)"
  com_expect script-js 0 "ok: a failing member is an automation exception"
  com_end_group
  com_run script-vbs 90 cscript.exe //nologo "$(com_winpath tests/com/agent_byref.vbs)"
  com_expect script-vbs 0 "ok: a 16-bit count of 40000 is refused"
  com_end_group

  # Faults, each with its message and no hang.
  com_run unregister-host 60 "$host_exe" /UnregServer
  com_run no-host 60 "$quillon" --answers tests/com/fault.answers --host system demo
  com_expect no-host 2 "Halvane.Application is not registered"
  com_end_group
  com_run register-host 60 "$host_exe" /RegServer --refuse "The machine demo is switched off."
  com_run refused 60 "$quillon" --answers tests/com/fault.answers --host system demo
  com_expect refused 2 "Unable to start the agent on the machine 'demo'.  The machine demo is switched off."
  com_end_group
  com_run register-host 60 "$host_exe" /RegServer --no-initialize
  com_run no-initialize 60 "$quillon" --answers tests/com/fault.answers --host system demo
  com_expect no-initialize 2 ""
  com_end_group
  com_run register-host 60 "$host_exe" /RegServer --answers "$(com_winpath $host_answers)" \
    --die-at-batch 3
  com_run host-dies 90 "$quillon" --answers tests/com/fault.answers --host system demo
  com_expect host-dies 3 "The host has gone away while a batch was pending."
  com_end_group
  com_run register-host 60 "$host_exe" /RegServer --no-terminate
  com_run no-terminate 90 "$quillon" --answers tests/com/leave.answers --host system demo
  com_expect no-terminate 0 ""
  com_end_group

  com_run unregister 60 "$quillon" /UnregServer
  com_expect unregister 0 "Quillon.Agent is no longer registered."
  com_run unregister-host 60 "$host_exe" /UnregServer
  com_end_group
  return "$com_failed"
}
# ------------------------------------------------------------------------------

# --- A measurement over I++ DME between the systems ---------------------------
# The measurement of examples/measure.answers through the link of
# examples/profiles/ipp-link.profile, as a technician runs it: the server
# (quillon-ippd) plays the machine and its operator (the script's "touch" and
# "move bar" lines), Quillon gets the answers to its questions. Linux with
# Linux is the reference; quillon.exe with the Linux server, and the Linux
# quillon with quillon-ippd.exe, must give its report, transcript, exit
# statuses and the lines on the wire (the server's log). Each server serves
# one client on a free port, named in a copy of the profile.
ipp_out=out/ipp

# ipp_run NAME SERVER CLIENT: one measurement, each side linux or windows.
ipp_run() {
  local name=$1 dir=$ipp_out/$1 port="" server_pid server_status client_status
  local -a serve=("$linux/bin/quillon-ippd") run=("$linux/bin/quillon")
  [ "$2" = windows ] && serve=("$wine" "$build/bin/quillon-ippd.exe")
  [ "$3" = windows ] && run=("$wine" "$build/bin/quillon.exe")
  mkdir -p "$dir"
  timeout -k 5 120 "${serve[@]}" --once --port 0 --answers "$ipp_out/machine.answers" \
    --log "$dir/wire.log" demo >"$dir/server.txt" 2>&1 </dev/null &
  server_pid=$!
  # The server names its port once it listens (Wine takes a few seconds).
  for _ in $(seq 600); do
    port=$(tr -d '\r' <"$dir/server.txt" | sed -n 's/^quillon-ippd: serving .*:\([0-9]*\)$/\1/p')
    [ -n "$port" ] || ! kill -0 "$server_pid" 2>/dev/null && break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    echo "ipp: $name: the server did not start" >&2
    sed 's/^/    /' "$dir/server.txt" >&2
    wait "$server_pid" || true
    return 1
  fi
  sed "s/^port = 1294\$/port = $port/" examples/profiles/ipp-link.profile >"$ipp_out/ipp-link.profile"
  set +e
  timeout -k 5 120 "${run[@]}" --answers "$ipp_out/quillon.answers" --report "$dir/report.txt" \
    --transcript "$dir/transcript.jsonl" --results "$dir/results" --history "$dir/history.db" \
    "$ipp_out/ipp-link.profile" >"$dir/screen.txt" 2>&1 </dev/null
  client_status=$?
  wait "$server_pid"
  server_status=$?
  set -e
  echo "$client_status $server_status" >"$dir/status"
  # What the server said, but for its port.
  tr -d '\r' <"$dir/server.txt" | grep -v '^quillon-ippd: serving ' >"$dir/server.said" || true
}

# ipp_same NAME: the run NAME gave what the Linux run gave.
ipp_same() {
  local name=$1 file same=1
  for file in status report.txt transcript.jsonl wire.log server.said; do
    same_as_linux "ipp: $name: $file (against the Linux run)" "$ipp_out/linux/$file" \
      "$ipp_out/$name/$file" || same=0
  done
  [ "$same" = 1 ] && echo "ipp: $name: report, transcript ($(wc -l <"$ipp_out/linux/transcript.jsonl")" \
    "batches), exit statuses and $(wc -l <"$ipp_out/linux/wire.log") lines on the wire equal" \
    "the Linux run's"
  [ "$same" = 1 ]
}

ipp_tests() {
  local failed=0
  if [ ! -x "$linux/bin/quillon-ippd" ] || [ ! -x "$linux/bin/quillon" ]; then
    echo "ipp: no Linux quillon and quillon-ippd in $linux/bin (make build)" >&2
    return 1
  fi
  rm -rf "$ipp_out" && mkdir -p "$ipp_out"
  grep -E '^(touch|move bar)' examples/measure.answers >"$ipp_out/machine.answers"
  grep -vE '^(touch|move bar)' examples/measure.answers >"$ipp_out/quillon.answers"
  ipp_run linux linux linux || return 1
  if [ "$(cat "$ipp_out/linux/status")" != "0 0" ]; then
    echo "ipp: the Linux run ended with $(cat "$ipp_out/linux/status") (quillon, quillon-ippd)" >&2
    tail -20 "$ipp_out/linux/screen.txt" >&2
    return 1
  fi
  ipp_run windows-client linux windows && ipp_same windows-client || failed=1
  ipp_run windows-server windows linux && ipp_same windows-server || failed=1
  "$wineserver" -w
  return "$failed"
}
# ------------------------------------------------------------------------------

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
      grep -viE '^(kernel32|user32|advapi32|comdlg32|gdi32|shell32|msvcrt|ole32|oleaut32|ws2_32)\.dll$' || true)
    if [ -n "$extra" ]; then
      echo "windows: quillon.exe needs libraries Windows does not have: $extra" >&2
      exit 1
    fi
    wine_setup
    # The registry tests write under a key of their own and remove it.
    (cd "$build" && ctest --output-on-failure -j "$jobs")
    "$wineserver" -w
    ipp_tests
    com_tests
    ;;
  com)
    wine_setup
    com_tests
    ;;
  ipp)
    wine_setup
    ipp_tests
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
  bench)
    # Not part of build or test (nor of CI): it configures the build with
    # the benchmark and builds only what it needs.
    ./scripts/bootstrap.sh windows
    # shellcheck disable=SC2086
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DQUILLON_BENCH_WINDOWS=ON \
      ${CMAKE_FLAGS:-} >/dev/null
    cmake --build "$build" -j "$jobs" --target bench_automation
    wine_setup
    mkdir -p "$com_out"
    com_run register-host 60 "$build/bin/quillon_test_host.exe" /RegServer
    com_run register 60 "$build/bin/quillon.exe" /RegServer
    set +e
    timeout -k 5 600 "$wine" "$build/bin/bench_automation.exe" "${@:3}" </dev/null 2>&1 | tr -d '\r'
    status=${PIPESTATUS[0]}
    set -e
    com_run unregister 60 "$build/bin/quillon.exe" /UnregServer
    com_run unregister-host 60 "$build/bin/quillon_test_host.exe" /UnregServer
    com_end_group
    exit "$status"
    ;;
  wine)
    wine_setup
    shift 2
    "$wine" "$@"
    ;;
  *)
    echo "usage: scripts/windows.sh build|test|demo|compare|registry|com|ipp|bench|wine [BUILD] ..." >&2
    exit 2
    ;;
esac
