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

# The desktop asks the program to quit while a waiting sound plays: the
# prompt's sound, heard in what SDL's disk audio driver records. No tune and
# no synthesizer play in this run (the synthesizer dithers its silence), so
# the recording is all zeros until that sound begins. The sound is made ten
# times its length (5.5 s): a game that waited out the 0.55 s of the real one
# would still end within the second allowed, while the share of the long one
# recorded by the end tells the two apart wherever a busy machine puts the
# signal.
dir=$(make_run_dir quit)
rm -f "$dir"/Data/Sound/*.mid "$dir"/Data/Sound/*.ogg
lengthen_wav() {  # file, times: its samples said that many times over
  local file=$1 times=$2 samples=$E2E_TMP/samples.raw size i
  tail -c +45 "$file" >"$samples"
  size=$(($(stat -c %s "$samples") * times))
  {
    head -c 4 "$file"
    le32 $((size + 36))
    head -c 40 "$file" | tail -c +9
    le32 "$size"
    for ((i = 0; i < times; i++)); do cat "$samples"; done
  } >"$file.long"
  mv "$file.long" "$file"
}
le32() { printf "$(printf '\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
lengthen_wav "$dir/Data/Sound/pikoon.wav" 10
recording=$E2E_TMP/quit.raw
SDL_SOUNDFONTS=$dir/none.sf2 SDL_DISKAUDIOFILE=$recording E2E_AUDIO=disk start_game "$dir"
sounding() { [[ "$(cmp "$recording" /dev/zero 2>/dev/null)" == *differ* ]]; }
xdotool keydown z
for _ in $(seq 1 1000); do
  sounding && break
  game_running || fail "quit during a waiting sound: the game ended before the sound"
  sleep 0.02
done
sounding || fail "quit during a waiting sound: nothing sounded within 20 s of Z at the prompt"
# Stereo frames recorded from the sound's first one on, against the sound's
# own mono frames: the sound's time so far, as the mixer counts it.
frames_since_onset() {
  local onset
  onset=$(cmp "$recording" /dev/zero 2>/dev/null | sed -nE 's/.*differ: (char|byte) ([0-9]+).*/\2/p')
  echo $((($(stat -c %s "$recording") - (onset - 1)) / 4))
}
percent() { echo $((100 * $1 / whole)); }
whole=$((($(stat -c %s "$dir/Data/Sound/pikoon.wav") - 44) / 2))
heard=$(frames_since_onset)
kill -TERM "$GAME_PID"
started=$(date +%s%N)
xdotool keyup z
# The signal went in the sound's first half, or the run proves nothing.
((2 * heard < whole)) ||
  fail "quit during a waiting sound: the signal went late in the sound ($(percent "$heard")% of it recorded)"
# Long enough for a game that waits the sound out to end, so that the share
# below is what fails.
wait_game 15
elapsed=$((($(date +%s%N) - started) / 1000000))
[[ "$GAME_STATUS" == "0" ]] || fail "quit during a waiting sound: status $GAME_STATUS"
# The recording ends when the game closes the device. Waited out, the whole
# sound is in it; cut by the quit, the part after the signal is at most the
# second allowed below, of the 2.75 s or more the sound still had to play.
ended=$(frames_since_onset)
((ended < whole)) ||
  fail "quit during a waiting sound: the game played the sound to its end ($(percent "$ended")% recorded, $(percent "$heard")% at the signal)"
((elapsed < 1000)) || fail "quit during a waiting sound took $elapsed ms"
echo "ok: quit at $(percent "$heard")% of a waiting sound ends it at $(percent "$ended")%, in $elapsed ms with status 0"

# Tab in play, window and full screen forty times over, each switch seen on
# the screen before the next; then the game is in its window, drawing on, and
# its memory is flat.
start_game "$(make_run_dir tab)"
press_until z "tab: no main menu" menu_shown
press_until z "tab: no setup screen" grid_shown
press_until z "tab: no piece in the well" piece_in_well
rss() { awk '/VmRSS/ { print $2 }' "/proc/$GAME_PID/status"; }
tab_into full "tab: first switch"
tab_into window "tab: second switch"
before=$(rss)
for i in $(seq 1 20); do
  tab_into full "tab: switch $((2 * i - 1)) of 40" seen
  tab_into window "tab: switch $((2 * i)) of 40" seen
done
after=$(rss)
play_goes_on "tab: the game does not draw after 40 switches"
[[ "$(play_window_mode)" == window ]] || fail "tab: after 40 switches the play screen is not in its window"
# AddressSanitizer keeps freed memory in quarantine, so only a plain build's
# resident size says anything about leaks; under it, the line says the
# memory went unmeasured.
measured=1
if [[ "$(ldd "$GAME")" == *libasan* ]]; then
  measured=0
else
  (( after - before < 8192 )) || fail "40 window-mode switches grew memory by $((after - before)) kB"
fi
xdotool keydown Escape
wait_game 5
xdotool keyup Escape
[[ "$GAME_STATUS" == "0" ]] || fail "Escape after window switches: status $GAME_STATUS"
echo "ok: 40 window-mode switches, each seen, back in a window and drawing"
if (( measured )); then
  echo "ok: resident memory over 40 window-mode switches: $before kB -> $after kB"
else
  echo "not measured: resident memory over 40 window-mode switches (AddressSanitizer keeps freed memory; $before kB -> $after kB says nothing of leaks)"
fi
