#!/usr/bin/env bash
# Runs the recording fuzz target for a fixed time from a copy of the
# recordings of tests/replays, with the verifier's own output silenced.
# Fails on any crash, leak or sanitizer report, and leaves the input that
# caused it in WORK/crashes/.
#   usage: run.sh FUZZER SECONDS REPLAYS_DIR WORK_DIR
set -euo pipefail
fuzzer=$1 seconds=$2 replays=$3 work=$4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/crashes"
find "$replays" -name '*.skr' -size +0 -exec cp {} "$work/corpus/" \;
cd "$work"
# One worker: the machine is two cores and shared.
if "$fuzzer" -max_total_time="$seconds" -close_fd_mask=3 -max_len=65536 -timeout=20 \
  -rss_limit_mb=1024 -artifact_prefix="$work/crashes/" -print_final_stats=1 corpus \
  >"$work/fuzz.log" 2>&1; then
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "$work/fuzz.log" || true
  echo "fuzz: nothing found in ${seconds} s"
else
  tail -n 40 "$work/fuzz.log"
  echo "fuzz: found a fault; the input is in $work/crashes/" >&2
  exit 1
fi
