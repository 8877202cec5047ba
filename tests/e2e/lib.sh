# Helpers for driving the real program under Xvfb. Sourced by the e2e scripts.
#   GAME      path of the skorvel-blimet binary
#   REPO      repository root (Data/ is taken from there)
set -uo pipefail

E2E_TMP=$(mktemp -d /tmp/skorvel-e2e.XXXXXX)
XVFB_PID=""
GAME_PID=""
WID=""

e2e_cleanup() {
  if [[ -n "$GAME_PID" ]]; then  # a hung game ignores the polite request
    kill "$GAME_PID" 2>/dev/null
    sleep 1
    kill -9 "$GAME_PID" 2>/dev/null
  fi
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
  [[ -n "${E2E_SHOT:-}" ]] && cp "$E2E_SHOT" /tmp/e2e-last-fail.png
  echo "FAIL: $*" >&2
  if [[ -n "${E2E_SHOT:-}" && -f "$E2E_SHOT" ]]; then
    mkdir -p "$REPO/build-e2e-failures"
    cp "$E2E_SHOT" "$REPO/build-e2e-failures/" 2>/dev/null
  fi
  exit 1
}

# Starts Xvfb on the first free display from :90 on.
start_xvfb() {
  local n
  for n in $(seq 90 190); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 800x600x24 -nolisten tcp -noreset >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 50); do
      xdpyinfo >/dev/null 2>&1 && return 0
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
  done
  fail "no free X display for Xvfb"
}

# Starts the game in directory $1 (which holds, or lacks, Data/) and waits for its window.
start_game() {
  local dir=$1
  (cd "$dir" && SDL_AUDIODRIVER=${E2E_AUDIO:-dummy} exec "$GAME" >>"$E2E_TMP/game.log" 2>&1) &
  GAME_PID=$!
  # Polled, not `search --sync`: a window that closes while xdotool looks at
  # it ends xdotool with BadWindow, and Wine opens and closes several of its
  # own while it starts.
  local end=$((SECONDS + ${E2E_WINDOW_WAIT:-15}))
  WID=""
  while :; do
    WID=$(xdotool search --onlyvisible --name "Skorvel Blimet" 2>/dev/null | head -n 1)
    [[ -n "$WID" ]] && break
    game_running || fail "the game ended before its window appeared: $(tail -n 3 "$E2E_TMP/game.log")"
    ((SECONDS < end)) || fail "the game window did not appear"
    sleep 0.2
  done
  xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
  # Keys pressed while it still loads would be lost: wait for its first frame,
  # whose title texts show even without any data file.
  wait_for 30 "the game never drew a frame" drew_a_frame
}

# What the screens show, for wait_for and press_until: the title's main menu
# (the orange cursor beside MAIN GAME, wherever it bobs, or without pictures
# the unselected OPTION label's grey on black), and the empty well's grid at
# its left and right edges through the default view, as setup shows it.
menu_shown() {
  (($(count_colour 40x30+205+215 246 199 128 10) > 10)) ||
    (($(count_colour 150x24+248+258 100 100 100 10) > 200))
}
grid_shown() {  # [tolerance]
  local tol=${1:-12}
  pixel_near 224 192 100 100 100 "$tol" && pixel_near 416 300 100 100 100 "$tol"
}

drew_a_frame() { (($(count_colour 640x480+0+0 0 0 0 1) < 640 * 480 - 200)); }

# Frames are 1/60 s; the helpers wait in whole frames.
frames() { sleep "$(awk -v n="$1" 'BEGIN { printf "%.3f", n / 60 }')"; }

key_down() { xdotool keydown "$1"; }
key_up() { xdotool keyup "$1"; }
# Holds a key for about n frames (default 4) and lets a few frames pass after
# it. For presses whose effect nothing checks; press_until waits for it.
press() {
  local key=$1 n=${2:-4}
  xdotool keydown "$key"
  frames "$n"
  xdotool keyup "$key"
  frames 6
}

# Takes screenshots until "$@" holds on one, for at most `limit` seconds, then
# fails with `what`. A slow build (the sanitizers) only makes it take longer.
wait_for() {  # limit, what, command...
  local limit=$1 what=$2
  shift 2
  local end=$((SECONDS + limit))
  while :; do
    shot "poll"
    "$@" && return 0
    game_running || fail "the game ended while waiting: $what"
    ((SECONDS < end)) || fail "$what"
  done
}

# Holds a key until "$@" holds on a screenshot, then releases it and waits for
# one more screenshot, whose round trip through the X server spans frames,
# so that the game sees the key up before the next press. The last screenshot
# with the effect stays in E2E_SHOT for the caller.
press_until() {  # key, what, command...
  local key=$1 what=$2
  shift 2
  xdotool keydown "$key"
  wait_for 20 "$what" "$@"
  xdotool keyup "$key"
  local seen=$E2E_SHOT
  shot "released"
  E2E_SHOT=$seen
}

# Saves the window's 640 x 480 picture as $E2E_TMP/$1.png and sets E2E_SHOT.
shot() {
  E2E_SHOT="$E2E_TMP/$1.png"
  timeout 20 import -window "$WID" "$E2E_SHOT" 2>/dev/null || fail "screenshot $1 failed"
}

# Prints "r g b" of pixel (x, y) of the last screenshot.
pixel() {
  convert "$E2E_SHOT" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:
}

# True when pixel (x, y) is within `tol` of (r, g, b) on every channel.
pixel_near() {
  local x=$1 y=$2 r=$3 g=$4 b=$5 tol=${6:-24} pr pg pb
  read -r pr pg pb < <(pixel "$x" "$y")
  # A failed read leaves no numbers to compare.
  [[ $pr =~ ^[0-9]+$ && $pg =~ ^[0-9]+$ && $pb =~ ^[0-9]+$ ]] || return 1
  (( (pr - r) * (pr - r) <= tol * tol && (pg - g) * (pg - g) <= tol * tol && (pb - b) * (pb - b) <= tol * tol ))
}

# Counts pixels of the last screenshot in a region (w x h + x + y) close to colour (r, g, b).
count_colour() {
  local geometry=$1 r=$2 g=$3 b=$4 fuzz=${5:-3}
  convert "$E2E_SHOT" -alpha off -crop "$geometry" +repage -fuzz "$fuzz%" -fill white \
    -opaque "rgb($r,$g,$b)" -fuzz 0 -fill black +opaque white -format "%[fx:int(mean*w*h+0.5)]" info:
}

# "r g b" of pixel (x, y) of the title's background picture itself.
picture_pixel() {
  convert "$REPO/Data/Graphic/bg02.jpg" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:
}

# Fails unless the last screenshot is the title over its background picture,
# within 24 of it on every channel (renderers differ a little), at points where
# only the background shows: clear of the name, the piece picture, the prompt
# and the copyright line.
title_shows_its_picture() {
  local label=$1 point x y r g b
  for point in "40 40" "60 150" "600 200" "320 230" "20 300" "600 330" "320 380"; do
    read -r x y <<<"$point"
    read -r r g b < <(picture_pixel "$x" "$y")
    (( r + g + b > 120 )) || fail "$label: the picture is too dark at ($x, $y) to tell it from black"
    pixel_near "$x" "$y" "$r" "$g" "$b" 24 ||
      fail "$label: title at ($x, $y) is $(pixel "$x" "$y"), the picture has $r $g $b"
  done
}

game_running() { kill -0 "$GAME_PID" 2>/dev/null; }

# Waits up to $1 seconds for the game to end; sets GAME_STATUS to its exit
# status, or to "timeout". Not to be called in a subshell: only this shell can
# wait for the game.
wait_game() {
  local limit=$1 i
  for i in $(seq 1 $((limit * 20))); do
    game_running || break
    sleep 0.05
  done
  if game_running; then
    GAME_STATUS=timeout
    return
  fi
  wait "$GAME_PID"
  GAME_STATUS=$?
  GAME_PID=""
}
