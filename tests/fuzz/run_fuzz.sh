#!/usr/bin/env bash
# Runs a fuzz target on its seed corpus (corpus/NAME for the binary fuzz_NAME).
#   run_fuzz.sh FUZZ_BINARY SECONDS [WORK_DIR]
# New inputs found go to WORK_DIR (default: a fresh temporary directory), never
# into the committed seed corpus. Crashes are written to WORK_DIR/crash-*;
# an input that takes longer than 30 s (a hang, not a loaded machine) fails.
set -euo pipefail
binary=$(realpath "$1")
seconds=$2
name=$(basename "$binary")
seeds="$(cd "$(dirname "$0")" && pwd)/corpus/${name#fuzz_}"
work=$(realpath -m "${3:-$(mktemp -d)}")
mkdir -p "$work/corpus"
cd "$work"
exec "$binary" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$seeds"
