#!/usr/bin/env bash
# loudness_match.sh REFERENCE-MEASURER TUNE CANDIDATE-MEASURER TUNE [LU]
# Measures a tune with two builds of skorvel-tune-loudness (the live
# synthesizer and the recordings, or a Linux and a Windows build) and fails
# when their integrated loudness lies more than LU (default 2) apart.
set -euo pipefail
reference=$("$1" "$2")
candidate=$("$3" "$4")
limit=${5:-2}
echo "reference: $reference"
echo "candidate: $candidate"
lufs() { sed -nE 's/^integrated (-?[0-9.]+) LUFS.*/\1/p' <<<"$1"; }
a=$(lufs "$reference")
b=$(lufs "$candidate")
[[ -n $a && -n $b ]] || { echo "no loudness read"; exit 1; }
awk -v a="$a" -v b="$b" -v limit="$limit" 'BEGIN {
  d = a - b; if (d < 0) d = -d
  printf "%.2f LU apart (at most %s)\n", d, limit
  exit (d <= limit) ? 0 : 1
}'
