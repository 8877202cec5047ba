#!/usr/bin/env bash
# The real program facing a broken machine or broken data: it must keep
# running and then close cleanly with status 0.
#   usage: faults.sh GAME_BINARY REPO_ROOT
GAME=$1
REPO=$2
source "$REPO/tests/e2e/lib.sh"

start_xvfb

# A run dir whose Data/ is a copy of the real one, or missing.
make_run_dir() {
  local dir="$E2E_TMP/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  [[ "${2:-}" == "nodata" ]] || cp -r "$REPO/Data" "$dir/Data"
  echo "$dir"
}

# Breaks every data file in a run dir: empty, half, or random bytes.
break_data() {
  local dir=$1 how=$2 f size
  for f in "$dir"/Data/Graphic/* "$dir"/Data/Sound/*; do
    size=$(stat -c %s "$f")
    case $how in
      empty) : >"$f" ;;
      half) truncate -s $((size / 2)) "$f" ;;
      random) head -c "$size" /dev/urandom >"$f" ;;
    esac
  done
}

# From the title into a game, through every music choice, and on to the end of
# the game; then Escape. Fails if the program dies on the way.
play_path() {
  local label=$1
  # The confirm sound at the prompt holds the game still while it plays.
  press_until z "$label: no main menu" menu_shown
  press z            # MAIN GAME
  press Down
  press Down         # MUSIC
  for _ in 1 2 3 4; do press Right; done
  press Up
  press Up           # GAME START
  press z
  game_running || fail "$label: died on the way into play"
  for _ in $(seq 1 12); do press Up 3; done
  press Return; press Return   # pause and resume
  press g; press Shift_L       # grid and camera
  for _ in $(seq 1 40); do press Up 3; done
  game_running || fail "$label: died during play"
  press z 6
  press z 6
  game_running || fail "$label: died after the game"
  xdotool keydown Escape
  wait_game 5
  xdotool keyup Escape
  [[ "$GAME_STATUS" == "0" ]] || fail "$label: Escape ended the game with status $GAME_STATUS"
  echo "ok: $label"
}

# No Data/ anywhere: nothing to draw but the well and the texts, nothing to
# hear. The program is copied away from the source tree, or it would find the
# repository's Data/ above its build folder.
lone="$E2E_TMP/lone"
mkdir -p "$lone/bin"
cp "$GAME" "$lone/bin/skorvel-blimet"
built_game=$GAME
GAME="$lone/bin/skorvel-blimet"
: >"$E2E_TMP/game.log"
run_dir=$(make_run_dir nodata nodata)
start_game "$run_dir"
press_until z "no data: no main menu" menu_shown
press_until z "no data: the well's grid is not drawn" grid_shown
play_path "no Data/ folder" 2>&1
GAME=$built_game
said=$(grep -c "no game data" "$E2E_TMP/game.log")
(( said == 1 )) || fail "no data: said so $said times: $(cat "$E2E_TMP/game.log")"
line=$(grep "no game data" "$E2E_TMP/game.log")
for place in "$run_dir/Data" "$lone/share/skorvel-blimet/Data" "$lone/bin/Data" "$lone/Data"; do
  [[ "$line" == *"$place"* ]] || fail "no data: the line does not name $place: $line"
done
echo "ok: no data anywhere: one line on stderr naming the four places"

for how in empty half random; do
  dir=$(make_run_dir "$how")
  break_data "$dir" "$how"
  start_game "$dir"
  play_path "every data file $how"
done

# No audio device at all: silent, and the waiting sounds return at once.
E2E_AUDIO=no-such-driver start_game "$(make_run_dir noaudio)"
play_path "no audio device"

# The desktop asks the program to quit while a waiting sound plays.
start_game "$(make_run_dir quit)"
xdotool keydown z; frames 3; xdotool keyup z
sleep 0.1
kill -TERM "$GAME_PID"
started=$(date +%s%N)
wait_game 2
elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
[[ "$GAME_STATUS" == "0" ]] || fail "quit during a waiting sound: status $GAME_STATUS"
(( elapsed < 1000 )) || fail "quit during a waiting sound took $elapsed ms"
echo "ok: quit during a waiting sound ends in $elapsed ms with status 0"

# Tab on many frames: window and full screen over and over, memory flat.
start_game "$(make_run_dir tab)"
press_until z "no main menu" menu_shown
press z; press z   # into play, where the textures are busiest
rss() { awk '/VmRSS/ { print $2 }' "/proc/$GAME_PID/status"; }
press Tab; press Tab
before=$(rss)
for _ in $(seq 1 40); do press Tab 2; done
after=$(rss)
game_running || fail "died while switching window modes"
# AddressSanitizer keeps freed memory in quarantine, so only a plain build's
# resident size says anything about leaks.
if [[ "$(ldd "$GAME")" != *libasan* ]]; then
  (( after - before < 8192 )) || fail "40 window-mode switches grew memory by $((after - before)) kB"
fi
xdotool keydown Escape
wait_game 5
xdotool keyup Escape
[[ "$GAME_STATUS" == "0" ]] || fail "Escape after window switches: status $GAME_STATUS"
echo "ok: 40 window-mode switches, resident memory $before kB -> $after kB"
