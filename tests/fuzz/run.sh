#!/usr/bin/env bash
# Runs the recording fuzz target for a fixed time from the recordings of
# tests/replays and from every input earlier runs found (WORK/corpus/, kept
# between runs), with the verifier's own output silenced. Fails on any
# crash, leak or sanitizer report, and leaves the input that caused it in
# WORK/crashes/, where it stays: the next run starts from it too, and fails
# again until the fault is mended (then the file goes into
# tests/replays/damaged/ and out of WORK/crashes/).
#   usage: run.sh FUZZER SECONDS REPLAYS_DIR WORK_DIR
set -euo pipefail
fuzzer=$1 seconds=$2 replays=$3 work=$4
rm -rf "$work/seeds"
mkdir -p "$work/corpus" "$work/crashes" "$work/seeds"
find "$replays" -name '*.skr' -size +0 -exec cp {} "$work/seeds/" \;
found=$(find "$work/corpus" -type f | wc -l)
echo "fuzz: $found inputs kept from earlier runs"
cd "$work"
# One worker: the machine is two cores and shared. New inputs go into the
# first folder named.
if "$fuzzer" -max_total_time="$seconds" -close_fd_mask=3 -max_len=65536 -timeout=20 \
  -rss_limit_mb=1024 -artifact_prefix="$work/crashes/" -print_final_stats=1 \
  corpus seeds crashes >"$work/fuzz.log" 2>&1; then
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "$work/fuzz.log" || true
  echo "fuzz: nothing found in ${seconds} s; $(find "$work/corpus" -type f | wc -l) inputs kept"
else
  tail -n 40 "$work/fuzz.log"
  echo "fuzz: found a fault; the input is in $work/crashes/" >&2
  exit 1
fi
