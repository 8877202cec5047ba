#!/usr/bin/env bash
# The real program started and ended a hundred times on one X server, as a
# player starts and ends it: SIGTERM on the title, SIGTERM in play, SIGTERM
# on the setup screen after a game over and the way back through the title,
# and Escape between them. Each window must show within 2 s of the start and
# each end must come within 1 s of its signal or key, with status 0. A start
# or an end that stalls is shown with a backtrace of every thread.
#   usage: starts.sh GAME_BINARY REPO_ROOT     (STARTS=N for another count)
GAME=$1
REPO=$2
source "$REPO/tests/e2e/lib.sh"

STARTS=${STARTS:-100}
E2E_SHOT_QUALITY=10
WINDOW_LIMIT_MS=2000
TITLE_LIMIT_MS=10000
END_LIMIT_MS=1000

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# Every thread of the game where it stands, for a failure's message.
backtrace() {
  command -v gdb >/dev/null || { echo "(no gdb for a backtrace)"; return; }
  timeout 60 gdb -p "$GAME_PID" -batch -nx -ex 'set pagination off' -ex 'thread apply all bt' 2>&1 |
    grep -E '^(Thread|#)'
}
stalled() {  # what
  fail "$1; the game's threads:
$(backtrace)"
}

# Starts the game and waits for its window, then for the title, its first
# frame (keys pressed while it still loads are lost). Sets WINDOW_MS and
# TITLE_MS, both from the start.
launch() {
  local begun
  begun=$(now_ms)
  (cd "$E2E_TMP/run" && SDL_AUDIODRIVER=dummy exec "$GAME" >>"$E2E_TMP/game.log" 2>&1) &
  GAME_PID=$!
  WID=""
  while :; do
    # This start's own window, whatever else the display shows.
    WID=$(xdotool search --onlyvisible --pid "$GAME_PID" --name "Skorvel Blimet" 2>/dev/null | head -n 1)
    WINDOW_MS=$(($(now_ms) - begun))
    [[ -n "$WID" ]] && break
    game_running || fail "start $run: the game ended before its window appeared: $(tail -n 3 "$E2E_TMP/game.log")"
    ((WINDOW_MS <= WINDOW_LIMIT_MS)) || stalled "start $run: no window $WINDOW_MS ms after the start"
    sleep 0.05
  done
  ((WINDOW_MS <= WINDOW_LIMIT_MS)) || stalled "start $run: the window came $WINDOW_MS ms after the start"
  xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
  until shot "first" && title_shown; do
    TITLE_MS=$(($(now_ms) - begun))
    game_running || fail "start $run: the game ended before its title showed"
    ((TITLE_MS <= TITLE_LIMIT_MS)) || stalled "start $run: a window but no title $TITLE_MS ms after the start"
  done
  TITLE_MS=$(($(now_ms) - begun))
}

# Ends the game with a signal or Escape and waits for it to be gone. Sets END_MS.
finish() {  # TERM or Escape
  local begun status i
  begun=$(now_ms)
  if [[ $1 == TERM ]]; then
    kill -TERM "$GAME_PID"
  else
    xdotool keydown Escape
  fi
  while game_running && (($(now_ms) - begun <= END_LIMIT_MS)); do sleep 0.02; done
  END_MS=$(($(now_ms) - begun))
  [[ $1 == TERM ]] || xdotool keyup Escape
  game_running && stalled "start $run: still running $END_MS ms after $1"
  wait "$GAME_PID"
  status=$?
  GAME_PID=""
  ((status == 0)) || fail "start $run: $1 ended the game with status $status"
}

in_play() {
  press_until z "start $run: no main menu" menu_shown
  press_until z "start $run: no setup screen" grid_shown
  press_until z "start $run: no piece in the well" piece_in_well
}
game_over_shown() { (($(count_colour 55x64+160+200 100 100 100 3) > 150)); }
# Hard drops until the well overflows, then Z back to the title and MAIN GAME
# again: the setup screen with the title tune begun afresh. Its menu tells it
# here, as the well is seen from where the game's camera was left.
after_game_over() {
  local drops
  in_play
  for drops in $(seq 1 80); do
    key_down Up
    frames 3
    key_up Up
    frames 3
    if ((drops % 5 == 0)); then
      shot "drops" && game_over_shown && break
    fi
  done
  game_over_shown || fail "start $run: no GAME OVER after $drops hard drops"
  press_until z "start $run: no title after GAME OVER" title_shown
  press_until z "start $run: no setup screen after GAME OVER" setup_menu_shown
}

start_xvfb
mkdir -p "$E2E_TMP/run"
ln -s "$REPO/Data" "$E2E_TMP/run/Data"
: >"$E2E_TMP/game.log"
windows=()
titles=()
ends=()
# Each signal's end is followed by an Escape's; the costly way through a
# game to its end comes once in every ten starts.
kinds=("title TERM" "title Escape" "play TERM" "title Escape" "over TERM"
  "title Escape" "title TERM" "title Escape" "play TERM" "title Escape")
for run in $(seq 1 "$STARTS"); do
  begun=$(now_ms)
  read -r where how <<<"${kinds[$(((run - 1) % ${#kinds[@]}))]}"
  launch
  case $where in
    play) in_play ;;
    over) after_game_over ;;
  esac
  finish "$how"
  windows+=("$WINDOW_MS")
  titles+=("$TITLE_MS")
  ends+=("$END_MS")
  [[ $where == over ]] && where="setup screen after a game over" || where+=" screen"
  took=$(($(now_ms) - begun))
  echo "start $run: window in $WINDOW_MS ms, title in $TITLE_MS ms; $how on the $where ended it in $END_MS ms ($((took / 1000)).$((took % 1000 / 100)) s in all)"
done
[[ ! -s "$E2E_TMP/game.log" ]] || fail "the game said: $(head -c 400 "$E2E_TMP/game.log")"

spread() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%d / %d / %d ms", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
echo "ok: $STARTS starts and ends; least / median / most: window $(spread "${windows[@]}"), title $(spread "${titles[@]}"), end $(spread "${ends[@]}")"
