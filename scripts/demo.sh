#!/usr/bin/env bash
# Runs a whole linearity measurement with Quillon on the embedded simulator
# ("demo" machine): the operator script examples/measure.answers measures 914.4 mm
# of the X axis in two bar positions and two runs. The screen goes to the
# terminal and to out/demo-screen.txt; the report and the transcript of every
# posted batch go to out/report.txt and out/transcript.jsonl, and the report
# is shown at the end. The results files (JSON, CSV, SVG plot, HTML report, judged
# against an MPE of 2.5+L/300 um) go to out/results/, and the measurement is
# recorded in the calibration history out/history.db, listed at the end.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
mkdir -p out
set +e
"$build/bin/quillon" --answers examples/measure.answers --report out/report.txt \
  --transcript out/transcript.jsonl --results out/results --mpe 2.5+L/300 \
  --history out/history.db demo 2>&1 | tee out/demo-screen.txt
status=${PIPESTATUS[0]}
set -e
echo
echo "== The report (out/report.txt)"
cat out/report.txt
echo
echo "== The calibration history (out/history.db)"
"$build/bin/quillon" history list --history out/history.db || true
echo
echo "demo: exit status $status; report in out/report.txt, transcript in out/transcript.jsonl" \
  "($(wc -l < out/transcript.jsonl) batches)"
exit "$status"
