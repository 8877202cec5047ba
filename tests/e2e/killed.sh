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
# the same line; with KEEP_RECORDING=FILE the killed game's recording is kept
# there.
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

recording=$E2E_TMP/killed.skr
start_recorded_game "$recording"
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

# The recording copied to NAME.skr once it grows; sets COPY_AT, when the game
# wrote it (microseconds): the file's own time of change, which the kernel
# sets at the write, so that a poll delayed on a busy machine does not move
# it.
copy_as_it_grows() {  # name
  local size end=$((SECONDS + 10)) line before after
  size=$(stat -c %s "$recording")
  while (($(stat -c %s "$recording") == size)); do
    ((SECONDS < end)) || fail "the recording did not grow in 10 s of play"
    sleep 0.02
  done
  while :; do
    before=$(stat -c %.6Y "$recording")
    cp "$recording" "$E2E_TMP/$1.skr"
    after=$(stat -c %.6Y "$recording")
    [[ $before == "$after" ]] && break
  done
  COPY_AT=${before/./}
}

# The frames a copy holds, which must verify, cut short.
frames_of() {  # name
  local line
  line=$(verified "$GAME" "$E2E_TMP/$1.skr") ||
    fail "a copy of the recording while the game ran does not verify: $line"
  echo "copy: $line" >&2
  echo "${line%% frames*}"
}

copy_as_it_grows first
first_at=$COPY_AT
first_frames=$(frames_of first) || exit 1
# Moves while time passes, so that the recording holds keys in play.
for key in Left Right Left Right; do
  xdotool key "$key"
  sleep 0.8
done
# Two writes one after the other: a second of play apart at most.
copy_as_it_grows second
copy_as_it_grows third
second_frames=$(frames_of second) || exit 1
COPY_FRAMES=$(frames_of third) || exit 1
((COPY_FRAMES - second_frames <= 60)) ||
  fail "two writes of the recording one after the other are $((COPY_FRAMES - second_frames)) frames apart"
pace=$(awk -v f=$((COPY_FRAMES - first_frames)) -v t=$((COPY_AT - first_at)) 'BEGIN { printf "%.2f", f / (t / 1e6) }')
echo "the game keeps $pace frames a second (from two copies of its recording)"
awk -v p="$pace" 'BEGIN { exit !(p >= 20 && p <= 70) }' || fail "a pace of $pace frames a second"
# Killed at some moment within a block, not just after a write, and 1.5 to
# 2.5 s of play after the copy: a recording written less often than each
# second loses more than a second there.
sleep "1.$((5 + RANDOM % 5))"
xdotool key Left
sleep "0.$((RANDOM % 10))"
# What the file holds the moment before: all of it must survive the kill.
cp "$recording" "$E2E_TMP/before-the-kill.skr"
kill -KILL "$GAME_PID"
killed_at=${EPOCHREALTIME/./}
wait "$GAME_PID" 2>/dev/null
GAME_PID=""
# Played by the kill at the pace of the copies. A busy machine's pace wanders
# from one second to the next, which the slack allows for; the writes a
# second apart above and the file's whole survival below are exact.
since=$((killed_at - COPY_AT))
played=$(awk -v f="$COPY_FRAMES" -v p="$pace" -v t=$since 'BEGIN { printf "%d", f + p * t / 1e6 }')
slack=$(awk -v p="$pace" -v t=$since 'BEGIN { printf "%d", 6 + 0.2 * p * t / 1e6 }')

verify() {  # program
  local line
  line=$(verified "$1" "$recording")
  local status=$?
  [[ $status == 0 ]] || fail "$*: status $status: $line"
  [[ $line == *" frames (made by "*"), cut short (the run did not end cleanly): play, "*"; matches" ]] ||
    fail "$*: the killed game's recording says: $line"
  echo "$line"
}
[[ -n "${KEEP_RECORDING:-}" ]] && cp "$recording" "$KEEP_RECORDING"
line=$(verify "$GAME") || exit 1
echo "verify: $line"
frames=${line%% frames*}
before=$(verified "$GAME" "$E2E_TMP/before-the-kill.skr")
before=${before%% frames*}
((frames >= before)) || fail "the kill took written frames away: $before before it, $frames after"
lost=$((played - frames))
echo "ok: killed after about $played frames (give or take $slack), the recording holds $frames ($lost lost)"
((lost <= 60 + slack)) || fail "the kill lost $lost frames, more than a second"
((lost >= -slack)) || fail "the recording holds more frames ($frames) than were played ($played)"
for verifier in ${KILLED_VERIFIERS:-}; do
  other=$(verify "$verifier") || exit 1
  [[ "$other" == "$line" ]] || fail "$verifier says '$other', not '$line'"
  echo "ok: $verifier says the same"
done
