#!/usr/bin/env bash
# Runs the README's commands as a newcomer types them, from the top of the
# source tree with the program as build/bin/quillon, against a registry, a
# results folder and a history of the test's own. Usage:
#   readme_commands.sh SOURCE_DIR BIN_DIR
set -uo pipefail
source_dir=$1
bin_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
export QUILLON_REGISTRY=$work/registry.reg
mkdir -p "$HOME" "$work/tree/build/bin"
# The tree as the README sees it: examples/ and build/bin/ side by side. The
# program and its string tables are copied, not linked: the example scripts
# name the bar files relative to the program's own folder, which is where
# the program really lies, whatever the build folder is called.
ln -s "$source_dir/examples" "$work/tree/examples"
cp "$bin_dir/quillon" "$bin_dir"/*.DLL "$work/tree/build/bin/"
cd "$work/tree"

failures=0
# expect STATUS COMMAND...: runs the command and checks its exit status.
expect() {
  local want=$1
  shift
  "$@" >"$work/out" 2>&1 </dev/null
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAILED (exit $got, expected $want): $*"
    sed 's/^/  | /' "$work/out" | tail -20
    failures=$((failures + 1))
  fi
}
said() {  # said TEXT: the last command's output holds TEXT
  if ! grep -qF -- "$1" "$work/out"; then
    echo "FAILED: the output lacks '$1'"
    sed 's/^/  | /' "$work/out" | tail -20
    failures=$((failures + 1))
  fi
}

# Running Quillon
expect 0 build/bin/quillon --help
expect 0 build/bin/quillon --version
expect 0 build/bin/quillon --answers examples/demo.answers demo
expect 0 build/bin/quillon --answers examples/measure.answers demo
said "quillon: X axis "
expect 0 build/bin/quillon --answers examples/measure.answers --report report.txt demo
[ -s report.txt ] || { echo "FAILED: no report.txt"; failures=$((failures + 1)); }
expect 0 build/bin/quillon --answers examples/new-bar.answers demo
said "new-bar.dat"
# The demo, as make demo runs it (scripts/demo.sh), and its results file
# read back.
mkdir -p out
expect 0 build/bin/quillon --answers examples/measure.answers --report out/report.txt \
  --transcript out/transcript.jsonl --results out/results --mpe 2.5+L/300 \
  --history out/history.db demo
said "FAIL: worst point"
json=$(ls out/results/*.json | head -1)
expect 0 build/bin/quillon results "$json" --mpe 1.8+L/400 --svg x.svg --csv x.csv
[ -s x.svg ] && [ -s x.csv ] || { echo "FAILED: no x.svg, x.csv"; failures=$((failures + 1)); }
ls out/results/*.html >/dev/null 2>&1 || { echo "FAILED: no report page"; failures=$((failures + 1)); }
expect 0 build/bin/quillon report "$json" --output report.html --language 1031
[ -s report.html ] || { echo "FAILED: no report.html"; failures=$((failures + 1)); }

# Configuration, on a fresh machine
expect 0 build/bin/quillon config list
expect 0 build/bin/quillon config set Common LinearityMpe 2.5+L/300
expect 2 build/bin/quillon config set Common LinearityMpe 2,5+L/300
said "A+L/K"
expect 0 build/bin/quillon config set Common ResultsDirectory "$HOME/quillon-results"
expect 0 build/bin/quillon config get Common ResultsDirectory
said "$HOME/quillon-results"
expect 0 build/bin/quillon config list
said "LinearityMpe=2.5+L/300"
expect 0 build/bin/quillon config unset Common ResultsDirectory
expect 0 build/bin/quillon config path
said "$QUILLON_REGISTRY"

# The calibration history
expect 0 build/bin/quillon history import out/results
expect 0 build/bin/quillon history list
said "demo     X"
expect 0 build/bin/quillon history list --history out/history.db

# A bad registry value at start: one line, and the run goes on.
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Common]\n"LinearityMpe"="2,5+L/300"\n' \
  >"$QUILLON_REGISTRY"
expect 0 build/bin/quillon --answers examples/measure.answers --results out/bad-mpe demo
said "Common\\LinearityMpe is not used"
said "no MPE set: no verdict"

# Ctrl-C while the simulated machine moves ends the run within a second,
# with status 130 and what was written so far kept.
sed 's/^move_time_ms = .*/move_time_ms = 20000/' examples/profiles/slow-webber.profile >slow.profile
set -m  # a background job of this script then takes SIGINT as a foreground one would
build/bin/quillon --answers examples/demo.answers --transcript interrupted.jsonl slow.profile \
  >"$work/out" 2>&1 </dev/null &
pid=$!
set +m
sleep 1.5
start=$(date +%s%N)
kill -INT "$pid"
wait "$pid"
status=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
if [ "$status" != 130 ] || [ "$elapsed_ms" -gt 1000 ]; then
  echo "FAILED: Ctrl-C gave status $status after $elapsed_ms ms"
  failures=$((failures + 1))
fi
said "quillon: interrupted"
[ -s interrupted.jsonl ] || { echo "FAILED: the transcript was lost"; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then
  echo "$failures README command(s) failed"
  exit 1
fi
echo "every README command worked"
