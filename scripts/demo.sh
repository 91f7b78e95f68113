#!/usr/bin/env bash
# Runs a session of Quillon on the embedded simulator ("demo" machine) with
# the operator script examples/demo.answers. The screen goes to the terminal
# and to out/demo-screen.txt; the report and the transcript of every posted
# batch go to out/report.txt and out/transcript.jsonl.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
mkdir -p out
set +e
"$build/bin/quillon" --answers examples/demo.answers --report out/report.txt \
  --transcript out/transcript.jsonl demo 2>&1 | tee out/demo-screen.txt
status=${PIPESTATUS[0]}
set -e
echo
echo "demo: exit status $status; report in out/report.txt, transcript in out/transcript.jsonl" \
  "($(wc -l < out/transcript.jsonl) batches)"
exit "$status"
