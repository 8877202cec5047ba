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
    for _ in $(seq 1 20); do
      kill -0 "$GAME_PID" 2>/dev/null || break
      sleep 0.1
    done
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

# Starts the game in directory $1 (which holds, or lacks, Data/), with the
# arguments in GAME_ARGS, and waits for its window.
GAME_ARGS=()
start_game() {
  local dir=$1
  (cd "$dir" && SDL_AUDIODRIVER=${E2E_AUDIO:-dummy} exec "$GAME" "${GAME_ARGS[@]}" \
    >>"$E2E_TMP/game.log" 2>&1) &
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

# On a new display, the game run from a folder that links the real Data/,
# recording into $1.
start_recorded_game() {
  start_xvfb
  mkdir -p "$E2E_TMP/run"
  ln -s "$REPO/Data" "$E2E_TMP/run/Data"
  GAME_ARGS=(--record "$1")
  start_game "$E2E_TMP/run"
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
    game_running || fail "the game ended while waiting: $what: $(tail -n 3 "$E2E_TMP/game.log")"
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

# Saves the window's picture as $E2E_TMP/$1.png and sets E2E_SHOT. A full screen
# larger than 640 x 480 is scaled down to it, so that every check looks at the
# game's own pixels; a window of that size is taken as it is. E2E_SHOT_QUALITY
# set to 10 writes the PNG with the least compression, several times faster
# on a busy machine, for a test that takes many screenshots and keeps none.
shot() {
  E2E_SHOT="$E2E_TMP/$1.png"
  timeout 20 import -window "$WID" ${E2E_SHOT_QUALITY:+-quality "$E2E_SHOT_QUALITY"} -resize '640x480!' "$E2E_SHOT" 2>/dev/null ||
    fail "screenshot $1 failed"
}

# Whether the last screenshot shows the title: its tee picture at (420, 40).
title_shown() {
  local r g b
  read -r r g b < <(pixel 490 110)
  ((r > 150 && b > 150 && g < 150))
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

# "r g b" of pixel (x, y) of one of the game's pictures itself: the title's
# background unless another is named.
picture_pixel() {  # x, y, [picture]
  convert "$REPO/Data/Graphic/${3:-bg02}.jpg" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:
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

# --- Play, measured on the screen ---------------------------------------------

# The well on the screen with a pixel to spare, as a crop: x 214-425, y 40-439.
WELL_CROP=212x400+214+40
# ImageMagick steps that turn a picture of the well white where a cube face is
# (bright and coloured) and black elsewhere: the grey grid and ghost and the
# dark background stay black.
CUBE_MASK=(-alpha off -colorspace HSB -separate -delete 0
  '(' -clone 0 -threshold 24% ')' '(' -clone 1 -threshold 78% ')' -delete 0,1
  -compose multiply -composite -compose over -bordercolor black -border 1)

# "x0 y0 x1 y1" in window pixels from ImageMagick's "%@" of a mask with a
# black border of one pixel, cut from the window at (x, y); nothing when the
# mask is all black.
box_of_trim() {  # %@, x, y
  [[ $1 =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  ((w > 0 && h > 0)) || return 0
  echo "$((x + $2 - 1)) $((y + $3 - 1)) $((x + $2 + w - 2)) $((y + $3 + h - 2))"
}

# Box of the cube faces in the well on the last screenshot, or only of those
# inside x0 y0 x1 y1.
cube_box() {  # [x0 y0 x1 y1]
  local x=214 y=40 crop=$WELL_CROP
  if (($# == 4)); then
    x=$1 y=$2 crop="$(($3 - $1 + 1))x$(($4 - $2 + 1))+$1+$2"
  fi
  box_of_trim "$(convert "$E2E_SHOT" -crop "$crop" +repage "${CUBE_MASK[@]}" -format '%@' info: 2>/dev/null)" "$x" "$y"
}

# Box of the ghost, the grey (128, 128, 128) cells where the piece would land.
ghost_box() {
  box_of_trim "$(convert "$E2E_SHOT" -alpha off -crop "$WELL_CROP" +repage -fuzz 5% -fill white \
    -opaque 'rgb(128,128,128)' -fuzz 0 -fill black +opaque white -bordercolor black -border 1 \
    -format '%@' info: 2>/dev/null)" 214 40
}

# A piece in the well and the setup menu gone (its cursor, orange, stands
# inside the well's box): the game is in play.
setup_menu_shown() { (($(count_colour 150x24+246+118 200 200 200 10) > 100)); }
piece_in_well() { [[ -n "$(cube_box)" ]] && ! setup_menu_shown; }

piece_left_of() {  # x
  local x
  read -r x _ < <(cube_box)
  [[ -n "$x" ]] && ((x <= $1 - 10))
}
# Another shape or another column than w x h at x: a quarter turn swaps width
# and height, and the square, which turns about a corner, steps a column left.
piece_turned_from() {  # x, w, h
  local x0 y0 x1 y1
  read -r x0 y0 x1 y1 < <(cube_box)
  [[ -n "$x0" ]] || return 1
  local dw=$((x1 - x0 - $2)) dh=$((y1 - y0 - $3)) dx=$((x0 - $1))
  ((dw * dw > 36 || dh * dh > 36 || dx * dx > 100))
}
# The cube faces around the ghost's box cover it, and reach past it by less
# than half a cell: the piece lies on the cells the ghost showed.
landed_on() {  # ghost x0 y0 x1 y1
  local gx0=$1 gy0=$2 gx1=$3 gy1=$4 x0 y0 x1 y1
  read -r x0 y0 x1 y1 < <(cube_box $((gx0 - 24)) $((gy0 - 24)) $((gx1 + 24)) $((gy1 + 24 > 439 ? 439 : gy1 + 24)))
  [[ -n "$x0" ]] || return 1
  ((x0 <= gx0 + 3 && y0 <= gy0 + 3 && x1 >= gx1 - 3 && y1 >= gy1 - 3)) || return 1
  ((gx0 - x0 <= 14 && gy0 - y0 <= 14 && x1 - gx1 <= 14 && y1 - gy1 <= 14))
}

# Waits after a key is let go until the falling piece steps a row lower under
# gravity, and leaves that screenshot in E2E_SHOT. The key-up reached the X
# server before the first screenshot here, so only the frame already under way
# then can have read the key as still held; the step is drawn by that frame or
# a later one, so the screenshot that shows it shows every effect of the key.
# At level 1 this takes up to 150 frames.
settle_after_key() {  # what
  local y
  shot settle
  read -r _ y _ < <(cube_box)
  [[ -n "$y" ]] || fail "$1: no piece in the well"
  wait_for 20 "$1" piece_top_below "$y"
}
piece_top_below() {  # y
  local y
  read -r _ y _ < <(cube_box)
  [[ -n "$y" ]] && ((y > $1 + 5))
}

# Left, a turn and a hard drop, each seen on the screen. From the play screen
# with the first piece of a game falling in the empty well, the camera at
# home; leaves that piece landed, its box in LANDED_BOX, and the next falling.
play_keys() {
  local x0 y0 x1 y1 a0 b0 a1 b1 begun held columns w h nw nh tries=0
  shot keys-spawn
  read -r x0 y0 x1 y1 < <(cube_box)
  [[ -n "$x0" ]] || fail "keys: no piece in the well"
  # Left: one column, about 20 pixels near the top of the well. Pressed for
  # 8 frames, far from the 30 after which it repeats (held until its effect
  # showed, it was held that long under Wine on a busy machine, and a square
  # repeated into the wall could not show its turn), and pressed again should
  # the game not have seen it: the effect of a press is known once the piece
  # has fallen a row after its key-up.
  while :; do
    begun=${EPOCHREALTIME/./}
    key_down Left
    frames 8
    key_up Left
    held=$((${EPOCHREALTIME/./} - begun))
    settle_after_key "keys: the piece stopped falling after Left"
    piece_left_of "$x0" && break
    ((++tries < 5)) || fail "keys: Left did not move the piece in 5 presses"
  done
  read -r a0 b0 a1 b1 < <(cube_box)
  columns=$(((x0 - a0 + 10) / 20))
  ((columns == 1)) ||
    fail "keys: Left moved the piece $columns columns ($((x0 - a0)) pixels) in a press of $((held / 1000)) ms"
  ((a1 - a0 - (x1 - x0) <= 3 && x1 - x0 - (a1 - a0) <= 3)) ||
    fail "keys: the piece changed its width as it moved left ($x0-$x1, then $a0-$a1)"
  echo "ok: Left moves the piece one column ($((x0 - a0)) pixels) in a press of $((held / 1000)) ms$( ((tries > 0)) && echo ", seen at press $((tries + 1))")"

  # A turn (Z, counter-clockwise).
  w=$((a1 - a0)) h=$((b1 - b0))
  key_down z
  wait_for 20 "keys: Z did not turn the piece" piece_turned_from "$a0" "$w" "$h"
  key_up z
  read -r x0 y0 x1 y1 < <(cube_box)
  nw=$((x1 - x0)) nh=$((y1 - y0))
  if ((w - h < 10 && h - w < 10)); then
    ((a0 - x0 >= 14 && a0 - x0 <= 26 && (nw - w) ** 2 <= 16 && (nh - h) ** 2 <= 16)) ||
      fail "keys: Z took the square from ${w}x$h at x $a0 to ${nw}x$nh at x $x0, not a column left"
    echo "ok: Z turns the square about its corner, a column left"
  else
    (((w > h) != (nw > nh))) || fail "keys: Z left the piece ${w}x$h as ${nw}x$nh, not turned"
    echo "ok: Z turns the piece (${w}x$h, then ${nw}x$nh)"
  fi

  # Hard drop: the piece lands where its ghost showed it would.
  read -r x0 y0 x1 y1 < <(ghost_box)
  [[ -n "$x0" ]] || fail "keys: no ghost under the piece before the drop"
  key_down Up
  wait_for 20 "keys: Up did not land the piece on its ghost ($x0 $y0 $x1 $y1)" \
    landed_on "$x0" "$y0" "$x1" "$y1"
  key_up Up
  LANDED_BOX=$(cube_box $((x0 - 24)) $((y0 - 24)) $((x1 + 24)) $((y1 + 24 > 439 ? 439 : y1 + 24)))
  echo "ok: Up drops the piece onto its ghost (ghost $x0 $y0 $x1 $y1, cubes $LANDED_BOX)"
}

# The landed piece of play_keys is drawn where it was.
landed_still_drawn() {
  local x0 y0 x1 y1 now
  read -r x0 y0 x1 y1 <<<"$LANDED_BOX"
  now=$(cube_box $((x0 - 4)) $((y0 - 4)) $((x1 + 4)) $((y1 + 4 > 439 ? 439 : y1 + 4)))
  [[ "$now" == "$LANDED_BOX" ]]
}

# Frames a second of the play screen, seen from outside the program. Gravity
# steps the falling piece down a row every `period` frames (150 / level), and
# the top of the piece then stands some 20 pixels lower on the screen: the
# moments of the steps, each taken halfway between the last screenshot before
# and the first after, lie on a line whose slope in rows a second times
# `period` is the frame rate. How far down a row is comes from the picture
# itself: the most common step is one row, and a step twice as far (two rows
# between screenshots) counts two but gives no moment. Watches one piece fall
# for `seconds` at most, or until the next piece comes; sets PLAY_FPS (one
# decimal) and PLAY_FPS_ROWS (the one-row steps seen).
measure_play_fps() {  # period, seconds
  local period=$1 end=$((SECONDS + $2)) before after trim y highest=0 log=$E2E_TMP/fall.txt
  : >"$log"
  while ((SECONDS < end)); do
    before=${EPOCHREALTIME/./}
    trim=$(import -window "$WID" miff:- 2>/dev/null |
      convert - -crop "$WELL_CROP" +repage "${CUBE_MASK[@]}" -format '%@' info: 2>/dev/null)
    after=${EPOCHREALTIME/./}
    read -r _ y _ < <(box_of_trim "$trim" 214 40)
    [[ -n "$y" ]] || continue
    echo "$(((before + after) / 2)) $y" >>"$log"
    ((y > highest)) && highest=$y
    ((y < highest - 30)) && break  # the next piece, at the top
  done
  read -r PLAY_FPS PLAY_FPS_ROWS < <(fps_of_fall "$period" "$log")
}

# "frames-a-second one-row-steps" from lines of "microseconds top-y", as
# measure_play_fps has them.
fps_of_fall() {  # period, file
  awk -v period="$1" '
    {
      t = $1 / 1e6; y = $2
      if (seen && y < at - 30) exit
      # A few pixels either way are the picture, not a step.
      if (seen && y > at + 8) { m++; D[m] = y - at; T[m] = (last + t) / 2; at = y }
      if (!seen) at = y
      last = t; seen = 1
    }
    END {
      if (m < 2) { print 0, 0; exit }
      for (i = 1; i <= m; i++) S[i] = D[i]
      for (i = 2; i <= m; i++) for (j = i; j > 1 && S[j - 1] > S[j]; j--) { s = S[j]; S[j] = S[j - 1]; S[j - 1] = s }
      row = S[int((m + 1) / 2)]
      for (i = 1; i <= m; i++) {
        k = int(D[i] / row + 0.5); rows += k
        if (k == 1) { n++; X[n] = T[i]; R[n] = rows }
      }
      if (n < 2) { print 0, n; exit }
      for (i = 1; i <= n; i++) { mt += X[i] / n; mr += R[i] / n }
      for (i = 1; i <= n; i++) { sxy += (X[i] - mt) * (R[i] - mr); sxx += (X[i] - mt) ^ 2 }
      printf "%.1f %d\n", sxy / sxx * period, n
    }' "$2"
}

window_size() { xdotool getwindowgeometry "$WID" 2>/dev/null | awk '/Geometry:/ { print $2 }'; }

# The play screen's background picture drawn at its own size where nothing
# covers it: two points at the edges of the dark column behind the well,
# where the picture drawn 1.25 times as large shows its light panels instead.
PLAY_PICTURE_POINTS=()
read_play_picture_points() {
  local point
  ((${#PLAY_PICTURE_POINTS[@]} > 0)) && return
  for point in "200 300" "470 380"; do
    PLAY_PICTURE_POINTS+=("$point $(picture_pixel $point bg01)")
  done
}
play_picture_unscaled() {
  local point x y r g b
  read_play_picture_points
  for point in "${PLAY_PICTURE_POINTS[@]}"; do
    read -r x y r g b <<<"$point"
    pixel_near "$x" "$y" "$r" "$g" "$b" 24 || return 1
  done
}

# "window" or "full", for the play screen. Under Wine the full screen is a
# window as large as the screen (800 x 600); SDL's own X11 window without a
# window manager stays 640 x 480 and shows the top left of the screen's
# picture, drawn 1.25 times as large.
play_window_mode() {
  [[ "$(window_size)" == 640x480 ]] || { echo full; return; }
  shot mode
  if play_picture_unscaled; then echo window; else echo full; fi
}

# Waits until the well shows a change, the falling piece a row lower or the
# next piece: the game is drawing frames, and reading keys, again.
play_goes_on() {  # what
  shot goes-on
  wait_for 30 "$1" cubes_moved_from "$(cube_box)"
}
cubes_moved_from() { [[ "$(cube_box)" != "$1" ]]; }

# Tab on the play screen until it is in the given mode, "window" or "full",
# and, unless told "seen" only, the game draws on in it. Tab is held until the mode shows (the game
# switches once a press, on its first frame) for 5 s at most, then let go and
# pressed again: a press is lost when the game, busy with the last switch,
# never saw the key let go before it.
tab_into() {  # mode, what, [seen]
  local want=$1 what=$2 end=$((SECONDS + 90)) until
  read_play_picture_points  # once, not in each subshell below
  while [[ "$(play_window_mode)" != "$want" ]]; do
    ((SECONDS < end)) || fail "$what: the play screen is not in its $want mode after 90 s of Tab"
    game_running || fail "$what: the game ended"
    key_down Tab
    until=$((SECONDS + 5))
    while [[ "$(play_window_mode)" != "$want" ]] && ((SECONDS < until)); do sleep 0.05; done
    key_up Tab
    frames 6
  done
  [[ "${3:-}" == seen ]] && return 0
  play_goes_on "$what: the game does not draw in its $want mode"
  [[ "$(play_window_mode)" == "$want" ]] || fail "$what: the $want mode did not last"
}

# The play screen holds 60 frames a second: 55 to 70 measured from outside over
# the fall of a piece at level 1 (150 frames a row), watched for 22 s at most.
check_play_fps() {
  measure_play_fps 150 22
  ((PLAY_FPS_ROWS >= 2)) ||
    fail "play: the piece fell $PLAY_FPS_ROWS rows in 22 s at level 1, under 14 frames a second"
  # The unoptimised sanitizer build is held to a lower floor (E2E_MIN_FPS):
  # its frames cost several times a player's.
  awk -v fps="$PLAY_FPS" -v min="${E2E_MIN_FPS:-55}" 'BEGIN { exit !(fps >= min && fps <= 70) }' ||
    fail "play runs at $PLAY_FPS frames a second (from $PLAY_FPS_ROWS rows of its fall), not 60"
  echo "ok: play runs at $PLAY_FPS frames a second (from $PLAY_FPS_ROWS rows of its fall at level 1)"
}
