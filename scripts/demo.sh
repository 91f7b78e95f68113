#!/usr/bin/env bash
# Runs a full session of Quillon on the embedded simulator.
set -euo pipefail
build=${1:-build}
mkdir -p out
echo "demo: not yet wired" 
