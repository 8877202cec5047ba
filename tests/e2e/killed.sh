#!/usr/bin/env bash
# A recorded game killed with SIGKILL in play, as a crash or a power cut ends
# it: the recording verifies, cut short, up to within a second of play of the
# kill, and what it holds matches. How many frames the game had played by
# the kill is reckoned from copies of the recording taken as blocks reached
# the disk: the frames of the last copy, and the pace the game kept between
# two copies some seconds apart, carried on to the moment of the kill.
#   usage: killed.sh GAME_BINARY REPO_ROOT
#          killed.sh --wine PROGRAM.exe REPO_ROOT   (WINE set, as wine.sh does)
# With KILLED_VERIFIERS set to more programs that take --verify FILE (a
# Windows build's through Wine, the Node verifier's wrapper), each must print
# the same line.
if [[ $1 == --wine ]]; then
  EXE=$2
  REPO=$3
  GAME=$(mktemp /tmp/skorvel-wine-game.XXXXXX)
  printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$WINE" "$EXE" >"$GAME"
  chmod +x "$GAME"
  # A first start brings up Wine's services before the window.
  export E2E_WINDOW_WAIT=60
else
  GAME=$1
  REPO=$2
fi
source "$REPO/tests/e2e/lib.sh"
[[ -n "${EXE:-}" ]] && trap 'e2e_cleanup; rm -f "$GAME"' EXIT

start_xvfb
mkdir -p "$E2E_TMP/run"
ln -s "$REPO/Data" "$E2E_TMP/run/Data"
recording=$E2E_TMP/killed.skr
GAME_ARGS=(--record "$recording")
start_game "$E2E_TMP/run"
press_until z "no main menu after Z at the prompt" menu_shown
press_until z "no setup screen after MAIN GAME" grid_shown 16
press_until z "no piece in the well after GAME START" piece_in_well
echo "ok: in play"

# A verifier's line, without the CR of a Windows program's line end, and its
# status.
verified() {  # program, file
  local out
  out=$("$1" --verify "$2" 2>&1)
  local status=$?
  printf '%s\n' "${out//$'\r'/}"
  return $status
}

# The recording copied the moment it grows; sets COPY_FRAMES, the frames it
# holds, and COPY_AT, the time it was seen to grow (microseconds).
copy_as_it_grows() {  # name
  local size now end=$((SECONDS + 10)) line
  size=$(stat -c %s "$recording")
  while :; do
    now=$(stat -c %s "$recording")
    ((now != size)) && break
    ((SECONDS < end)) || fail "the recording did not grow in 10 s of play"
    sleep 0.02
  done
  COPY_AT=${EPOCHREALTIME/./}
  cp "$recording" "$E2E_TMP/$1.skr"
  line=$(verified "$GAME" "$E2E_TMP/$1.skr") ||
    fail "a copy of the recording while the game ran does not verify: $line"
  COPY_FRAMES=${line%% frames*}
  echo "copy: $line"
}

copy_as_it_grows first
first_frames=$COPY_FRAMES first_at=$COPY_AT
# Moves while time passes, so that the recording holds keys in play.
for key in Left Right Left Right; do
  xdotool key "$key"
  sleep 0.8
done
copy_as_it_grows second
pace=$(awk -v f=$((COPY_FRAMES - first_frames)) -v t=$((COPY_AT - first_at)) 'BEGIN { printf "%.2f", f / (t / 1e6) }')
echo "the game keeps $pace frames a second (from two copies of its recording)"
awk -v p="$pace" 'BEGIN { exit !(p >= 20 && p <= 70) }' || fail "a pace of $pace frames a second"
# Killed at some moment within a block, not just after a write.
sleep "1.$((RANDOM % 10))"
xdotool key Left
sleep "0.$((RANDOM % 10))"
kill -KILL "$GAME_PID"
killed_at=${EPOCHREALTIME/./}
wait "$GAME_PID" 2>/dev/null
GAME_PID=""
# Played by the kill, to within the time a poll of the growth takes.
played=$(awk -v f="$COPY_FRAMES" -v p="$pace" -v t=$((killed_at - COPY_AT)) 'BEGIN { printf "%d", f + p * t / 1e6 }')

verify() {  # program
  local line
  line=$(verified "$1" "$recording")
  local status=$?
  [[ $status == 0 ]] || fail "$*: status $status: $line"
  [[ $line == *" frames (made by "*"), cut short (the run did not end cleanly): play, "*"; matches" ]] ||
    fail "$*: the killed game's recording says: $line"
  echo "$line"
}
line=$(verify "$GAME") || exit 1
echo "verify: $line"
frames=${line%% frames*}
lost=$((played - frames))
echo "ok: killed after about $played frames, the recording holds $frames ($lost lost)"
# A second of play, and a tenth of a second for the polls' delays.
((lost <= 60 + 6)) || fail "the kill lost $lost frames, more than a second"
((lost >= -6)) || fail "the recording holds more frames ($frames) than were played ($played)"
for verifier in ${KILLED_VERIFIERS:-}; do
  other=$(verify "$verifier") || exit 1
  [[ "$other" == "$line" ]] || fail "$verifier says '$other', not '$line'"
  echo "ok: $verifier says the same"
done
