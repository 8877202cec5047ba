#!/usr/bin/env bash
# How fast each build's verifier plays a recording: an hour of games
# (216,000 frames, made by tests/replays/make_recordings --hour) verified five
# times by the Linux program, the Windows program under Wine and the Node
# program, each where it has been built. Prints the median time and frames a
# second of each; the first run is not counted (it reads the files in).
#   usage: bench/verify_speed.sh [DEV_BUILD [WINDOWS_BUILD [WEB_BUILD]]]
set -uo pipefail
cd "$(dirname "$0")/.."
dev=${1:-build} win=${2:-build-win/game} web=${3:-build-web/game}
hour=$(mktemp --suffix=.skr)
trap 'rm -f "$hour"' EXIT
"$dev/skorvel-make-recordings" --hour "$hour" 2>/dev/null || {
  echo "verify: no $dev/skorvel-make-recordings (cmake --build --preset dev)" >&2
  exit 1
}
frames=216000
echo "== verify: an hour of play ($frames frames, $(stat -c %s "$hour") bytes); load $(cut -d' ' -f1-3 /proc/loadavg)"

measure() {  # label, command...
  local label=$1 times=() line
  shift
  line=$("$@" "$hour" 2>/dev/null) || { echo "   $label: failed: $line"; return; }
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s.%N)
    "$@" "$hour" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
  awk -v l="$label" -v m="$median" -v f=$frames -v all="${times[*]}" \
    'BEGIN { printf "   %-8s median %.2f s, %.2f million frames a second (runs: %s s)\n", l, m, f / m / 1e6, all }'
  echo "            $line"
}

measure linux "$dev/skorvel-blimet" --verify
if [[ -x "$win/skorvel-blimet.exe" ]]; then
  # One Wine session for the runs, so that each pays for its own program only.
  session=$(mktemp -u)
  tests/windows/wine.sh --session-start "$session" >/dev/null
  measure wine tests/windows/wine.sh "$win/skorvel-blimet.exe" --verify
  tests/windows/wine.sh --session-end "$session"
else
  echo "   wine: no $win/skorvel-blimet.exe (scripts/windows --no-tests)"
fi
if [[ -f "$web/skorvel-verify.js" ]]; then
  measure node node --no-experimental-fetch "$web/skorvel-verify.js"
else
  echo "   node: no $web/skorvel-verify.js (scripts/web --no-tests)"
fi
