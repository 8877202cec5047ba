#!/usr/bin/env bash
# The real program under Xvfb, driven by real key presses: title, menus, setup,
# a game played to its end, back to the title and into the setup screen again.
# Pixels are checked where the game draws; each key of play shows its effect,
# and play keeps 60 frames a second. The game is recorded: the verifier must
# find the recording whole and agree with what the screen showed, and the
# replay must show the game again to its end. With SHOTS_DIR set, the
# README's screenshots are written there; with KEEP_RECORDING=FILE, the
# recording is kept there.
#   usage: play_through.sh GAME_BINARY REPO_ROOT
GAME=$1
REPO=$2
source "$REPO/tests/e2e/lib.sh"

keep() { [[ -n "${SHOTS_DIR:-}" ]] && mkdir -p "$SHOTS_DIR" && cp "$E2E_SHOT" "$SHOTS_DIR/$1.png"; }

recording=$E2E_TMP/play.skr
start_recorded_game "$recording"
wait_for 20 "the title never showed" title_shown

# Title: the prompt blinks, 16 frames shown in every 24.
shown=0
hidden=0
for i in $(seq 1 30); do
  shot "title"
  n=$(count_colour 232x28+208+278 100 100 100 3)
  if (( n > 150 )); then shown=$((shown + 1)); elif (( n < 20 )); then hidden=$((hidden + 1)); fi
  (( shown > 0 && hidden > 0 && i >= 6 )) && break
  # A random pause keeps the shots from locking onto the blink's 400 ms period.
  sleep "0.$(printf '%02d' $((RANDOM % 25)))"
done
(( shown > 0 )) || fail "the prompt never showed"
(( hidden > 0 )) || fail "the prompt never blinked off"
# The shot kept for the title shows the prompt; it is on for 16 frames in 24,
# so a few tries find it.
tries=0
while (( $(count_colour 232x28+208+278 100 100 100 3) < 150 )); do
  tries=$((tries + 1))
  (( tries <= 50 )) || fail "no shot of the title showed the prompt in 50 tries"
  shot "title"
done
keep title
echo "ok: title prompt blinks ($shown shown, $hidden hidden)"

# Z at the prompt, then MAIN GAME: the setup screen shows the empty well's
# grid through the default view (its left edge at x 224).
# The confirm sound at the prompt holds the game still while it plays.
press_until z "no main menu after Z at the prompt" menu_shown
press_until z "no grid at the well's edges on the setup screen" grid_shown
keep setup
# BEST before any game: the picture of 0 that the setup screen shows again
# after the game when no row was cleared.
best_area=120x26+30+284
best_before=$(convert "$E2E_SHOT" -crop "$best_area" +repage -format '%#' info:)
echo "ok: setup shows the well's grid"

# GAME START: the new piece covers board cell (4, 1) at its spawn place, or
# (4, 2) if gravity has already moved it a row.
is_piece_colour() {  # bright, saturated: a cube face, not the grey grid or the dark well
  local r g b
  read -r r g b < <(pixel "$1" "$2")
  local max=$r min=$r
  for v in $g $b; do (( v > max )) && max=$v; (( v < min )) && min=$v; done
  (( max >= 200 && max - min >= 60 ))
}
piece_at_spawn() { is_piece_colour 310 77 || is_piece_colour 310 99; }
press_until z "no piece at its spawn cells" piece_at_spawn
echo "ok: a piece stands at its spawn cells"

# Left, a turn and a hard drop onto the ghost, each seen on the screen; then
# the next piece falls at level 1, as fast as 60 frames a second make it.
play_keys
check_play_fps
press Left 4
press Left 4
press Up
press Right 4
press Right 4
press Right 4
press Up
shot "play"
keep play

# Pause and resume.
paused() { (($(count_colour 260x70+230+160 200 200 200 3) > 300)); }
not_paused() { (($(count_colour 260x70+230+160 200 200 200 3) < 100)); }
press_until Return "no PAUSE text" paused
keep pause
press_until Return "still paused after the second Enter" not_paused
echo "ok: pause and resume"

# Grid off: the dark back panel fills an empty cell (0, 5); grid on again.
panel() { pixel_near 233 163 32 32 32 10; }
no_panel() { ! panel; }
press_until g "no dark back panel with the grid off" panel
press_until g "the back panel stayed after the grid came back" no_panel
echo "ok: grid toggles"

# Camera: the camera badge appears at the top left while the camera follows.
shot "camera"
read -r r0 g0 b0 < <(pixel 12 12)
badge() {
  local r1 g1 b1
  read -r r1 g1 b1 < <(pixel 12 12)
  (((r1 - r0) ** 2 + (g1 - g0) ** 2 + (b1 - b0) ** 2 > 900))
}
no_badge() { ! badge; }
press_until Shift_L "no camera badge" badge
press_until Shift_L "the camera badge stayed" no_badge
echo "ok: camera toggles"

# Hard drops until the well overflows: each drop either brings in the next
# piece, which takes the spawn cells, or ends the game.
game_over() { (($(count_colour 55x64+160+200 100 100 100 3) > 150)); }
next_or_over() { game_over || piece_at_spawn; }
over=0
for i in $(seq 1 80); do
  press_until Up "neither a next piece nor GAME OVER after a hard drop" next_or_over
  if game_over; then over=1; break; fi
done
(( over == 1 )) || fail "no GAME OVER after 80 hard drops"
keep gameover
echo "ok: GAME OVER after $i hard drops"

# Z leaves it for the title's main menu.
press_until z "still on GAME OVER, or no title" title_shown
(( $(count_colour 55x64+160+200 100 100 100 3) < 30 )) || fail "GAME OVER drawn over the title"
echo "ok: back on the title"

# MAIN GAME again: the setup screen shows the best score of the game.
press_until z "no setup screen after the game" setup_menu_shown
best_after=$(convert "$E2E_SHOT" -crop "$best_area" +repage -format '%#' info:)

xdotool keydown Escape
wait_game 5
xdotool keyup Escape
[[ "$GAME_STATUS" == "0" ]] || fail "Escape ended the game with status $GAME_STATUS"
echo "ok: Escape ends the program with status 0"

# The recording: whole, the same game again, ending where the screen did.
[[ -n "${KEEP_RECORDING:-}" ]] && cp "$recording" "$KEEP_RECORDING"
line=$(cd "$E2E_TMP" && "$GAME" --verify "$recording") || fail "the verifier said: $line"
echo "verify: $line"
[[ $line == *"): setup, score 0, lines 0, level 1, best "*"; matches" ]] ||
  fail "the verifier does not end on the setup screen of a new game: $line"
best=$(sed -E 's/.*, best ([0-9]+);.*/\1/' <<<"$line")
if [[ $best_after == "$best_before" ]]; then
  ((best == 0)) || fail "the screen showed a best of 0, the verifier $best"
else
  ((best > 0)) || fail "the screen showed a best above 0, the verifier 0"
fi
frames=$(sed -E 's/^([0-9]+) frames.*/\1/' <<<"$line")
bytes=$(stat -c %s "$recording")
echo "ok: the recording matches: $frames frames in $bytes bytes, best $best as on the screen"

# The replay in the window: the game's title, its setup, its play and its
# GAME OVER come again, and the program ends by itself with the recording.
GAME_ARGS=(--replay "$recording")
start=$SECONDS
start_game "$E2E_TMP/run"
wait_for 60 "the replay never showed the setup screen" grid_shown
wait_for 120 "the replay never showed GAME OVER" game_over
wait_game $((frames / 60 + 30))
[[ "$GAME_STATUS" == "0" ]] || fail "the replay did not end by itself with status 0: $GAME_STATUS"
echo "ok: the replay showed the game to its end in $((SECONDS - start)) s ($frames frames)"
