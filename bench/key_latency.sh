#!/usr/bin/env bash
# Key-to-picture latency of the real game in play, beside a bare SDL2 program
# in the loop order that shows a key soonest (latency_reference.cpp), both on
# one Xvfb display and measured by the same probe (latency_probe.cpp), in
# alternating rounds so that a change in the machine's load weighs on both.
# The game is taken from its title into a game, and the probe presses Left
# and Right in turn, which moves the falling piece and with it the ghost at
# the bottom of the well, on the very frame that sees the key. The probe
# watches the bottom rows only: gravity moves the piece a row every 2.5 s at
# level 1, but the ghost stays where the piece will land, and the piece is
# still far above it when the presses are done. Both programs run all along,
# one window over the other; the probe raises and focuses the one it
# measures, and the other stands still, as the game does whenever its window
# is inactive.
# GAME and REFERENCE may be the Windows build's programs (.exe): both then run
# under Wine on the same display (WINE and WINEPREFIX set, as
# tests/windows/wine.sh --host sets them), measured by the same Linux probe,
# since Wine draws into ordinary X windows.
#   usage: key_latency.sh GAME REFERENCE PROBE REPO_ROOT [PRESSES]
GAME=$(realpath "$1")
REFERENCE=$(realpath "$2")
PROBE=$(realpath "$3")
REPO=$(realpath "$4")
presses=${5:-160}
rounds=4
source "$REPO/tests/e2e/lib.sh"

# A Windows program as a command that starts it under Wine.
under_wine() {  # program -> the command to run
  if [[ $1 != *.exe ]]; then
    echo "$1"
    return
  fi
  local command
  command="$E2E_TMP/$(basename "$1" .exe)"
  printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "${WINE:?WINE names the Wine loader}" "$1" >"$command"
  chmod +x "$command"
  echo "$command"
}
wine_goal=0
[[ $GAME == *.exe ]] && wine_goal=1
GAME=$(under_wine "$GAME")
REFERENCE=$(under_wine "$REFERENCE")
# Wine takes seconds to bring up its own services before the first window.
((wine_goal)) && export E2E_WINDOW_WAIT=60

# A press held 50 ms (three frames) and then released; a piece held 30 frames
# would start to repeat its move. Each press takes about a fifth of a second
# with the stillness wanted after it, so the piece, which falls a row every
# 2.5 s at level 1 while the game's window is active, is still rows above its
# ghost after the last of 160 (it was not, at twice that).
probe_args=("--keys=Left,Right" "--presses=$(((presses + rounds - 1) / rounds))" --hold-ms=50
  --settle-ms=100 --deadline-ms=500)

start_xvfb
mkdir -p "$E2E_TMP/run"
ln -s "$REPO/Data" "$E2E_TMP/run/Data"

echo "-- load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
start_game "$E2E_TMP/run"
# Title, main menu, setup (the well's grid), a game (the first piece in the
# well). Each press is held until its screen shows.
press_until z "no main menu after Z at the prompt" menu_shown
press_until z "no setup screen after MAIN GAME" grid_shown
is_piece_colour() {  # bright, saturated: a cube face, not the grey grid or the dark well
  local r g b v
  read -r r g b < <(pixel "$1" "$2")
  local max=$r min=$r
  for v in $g $b; do
    ((v > max)) && max=$v
    ((v < min)) && min=$v
  done
  ((max >= 200 && max - min >= 60))
}
piece_at_spawn() { is_piece_colour 310 77 || is_piece_colour 310 99; }
press_until z "no piece in the well after GAME START" piece_at_spawn

"$REFERENCE" >>"$E2E_TMP/reference.log" 2>&1 &
reference_pid=$!
for round in $(seq 1 $rounds); do
  # The square's row, across the whole window.
  "$PROBE" --name="Skorvel latency reference" --rect=640x80+0+200 --label="reference" \
    --record="$E2E_TMP/reference.record" "${probe_args[@]}" >"$E2E_TMP/reference.txt" ||
    fail "the reference could not be measured in round $round"
  # The well's bottom row, where the ghost of every new piece lies; the
  # piece itself is ten rows above it after the 80 presses.
  "$PROBE" --window="$WID" --rect=200x16+220+406 --label="game" \
    --record="$E2E_TMP/game.record" "${probe_args[@]}" >"$E2E_TMP/game.txt" ||
    fail "the game could not be measured in round $round"
done
kill "$reference_pid" 2>/dev/null
wait "$reference_pid" 2>/dev/null
echo "-- $rounds rounds of each; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$E2E_TMP/reference.txt" "$E2E_TMP/game.txt"

mean() { sed -n 's/.*: mean \([0-9.]*\) ms.*/\1/p' "$1"; }
least() { sed -n 's/.*, min \([0-9.]*\),.*/\1/p' "$1"; }
# The goals: on Linux at most 1.1; under Wine at most 1.05, with the game's
# fastest key within 3 ms of the reference's.
awk -v g="$(mean "$E2E_TMP/game.txt")" -v r="$(mean "$E2E_TMP/reference.txt")" \
  -v gl="$(least "$E2E_TMP/game.txt")" -v rl="$(least "$E2E_TMP/reference.txt")" -v wine="$wine_goal" 'BEGIN {
  printf "game / reference, means: %.2f (the goal: at most %s); fastest keys %.2f and %.2f ms: %+.2f ms%s\n",
    g / r, wine ? "1.05" : "1.1", gl, rl, gl - rl, wine ? " (the goal: within 3 ms)" : "" }'
