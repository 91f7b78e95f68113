#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang and runs each for a
# short time, seeded from fuzz/seeds/ and the examples; the corpus grows in
# BUILD/fuzz-corpus/ from run to run. A crash, a hang (10 s for one input)
# or a leak stops the run with its input kept in BUILD/fuzz-artifacts/.
# Without clang and its libFuzzer the run is skipped.
#   scripts/fuzz.sh [BUILD] [SECONDS_EACH] [JOBS]
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-20}
jobs=${3:-2}
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "fuzz: no clang++: skipped (scripts/bootstrap.sh fuzz installs it)"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  > "$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  echo "fuzz: clang++ has no libFuzzer: skipped (scripts/bootstrap.sh fuzz installs it)"
  exit 0
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DQUILLON_FUZZ=ON -DQUILLON_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzzers quillon_string_tables -j "$jobs"

# Seeds beyond fuzz/seeds/: the files of the examples and the built libraries.
declare -A extra=(
  [pe_strings]="$build/bin"
  [profile]="examples/profiles"
  [operator_script]="examples"
  [step_bar_file]="examples/bars"
)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/fuzz-artifacts"
for target in hive pe_strings ini skip_file profile operator_script command numbers step_bar_file; do
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$target" ] && seeds+=("fuzz/seeds/$target")
  if [ -n "${extra[$target]:-}" ]; then
    seed_dir="$build/fuzz-seeds/$target"
    rm -rf "$seed_dir" && mkdir -p "$seed_dir"
    find "${extra[$target]}" -maxdepth 1 -type f \
      \( -name '*.DLL' -o -name '*.profile' -o -name '*.answers' -o -name '*.dat' \) \
      -exec cp {} "$seed_dir/" \;
    seeds+=("$seed_dir")
  fi
  echo "fuzz: ${target}_fuzzer for ${seconds} s"
  "$build/bin/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/${target}-" \
    "$corpus" "${seeds[@]}" 2>"$build/fuzz-artifacts/${target}.log" ||
    {
      tail -n 60 "$build/fuzz-artifacts/${target}.log"
      echo "fuzz: ${target}_fuzzer failed; the input is in $build/fuzz-artifacts/" >&2
      exit 1
    }
  grep -E '^stat::number_of_executed_units' "$build/fuzz-artifacts/${target}.log" | sed 's/^/  /'
done
echo "fuzz: every target ran ${seconds} s without a fault"
