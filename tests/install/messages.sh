#!/usr/bin/env bash
# What the program says on stderr when the machine lacks something: one line
# each, beginning with its name, said once however many frames run, and
# nothing at all when everything is there. The window runs on SDL's dummy
# driver; SIGTERM ends the game as closing the window does.
#   usage: messages.sh GAME_BINARY
set -uo pipefail
GAME=$1
work=$(mktemp -d /tmp/skorvel-messages.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs the game for about three seconds (180 frames) with the environment
# given, then asks it to quit. Sets $status; stderr in $work/err.
run_game() {
  env SDL_VIDEODRIVER=dummy SKORVEL_UNPACED=0 "$@" "$GAME" 2>"$work/err" >/dev/null &
  local pid=$!
  sleep 3
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  status=$?
}

# label | expected status | the one line expected (an extended regular
# expression), or "" for a silent run | environment...
check() {
  local label=$1 want_status=$2 want_line=$3
  shift 3
  if [[ $want_status == 1 ]]; then
    env "$@" timeout 10 "$GAME" 2>"$work/err" >/dev/null
    status=$?
  else
    run_game "$@"
  fi
  [[ $status == "$want_status" ]] || fail "$label: status $status, expected $want_status"
  local lines
  lines=$(wc -l <"$work/err")
  if [[ -z $want_line ]]; then
    [[ ! -s "$work/err" ]] || fail "$label: said something: $(head -c 400 "$work/err")"
  else
    (( lines == 1 )) || fail "$label: $lines lines on stderr, expected 1: $(head -c 600 "$work/err")"
    grep -qE "^skorvel-blimet: ($want_line)\$" "$work/err" ||
      fail "$label: the line is not /$want_line/: $(head -c 400 "$work/err")"
  fi
  echo "ok: $label -> status $status${want_line:+, one line}"
}

check "everything there" 0 "" SDL_AUDIODRIVER=dummy
check "no video driver" 1 "cannot open a window: .*no-such-driver.*" SDL_VIDEODRIVER=no-such-driver
check "no sound device" 0 "no sound device \(.+\); playing without sound" \
  SDL_AUDIODRIVER=no-such-driver
# ALSA with a card that does not exist: its own eight lines of configuration
# errors must not reach the terminal, only the game's one line.
check "ALSA without a card" 0 "no sound device \(.+\); playing without sound" \
  SDL_AUDIODRIVER=alsa ALSA_CARD=no-such-card
check "a soundfont that cannot be read" 0 \
  "cannot load the soundfont $work/none.sf2 \(SDL_SOUNDFONTS\); playing without music" \
  SDL_AUDIODRIVER=dummy "SDL_SOUNDFONTS=$work/none.sf2"
cat >"$work/fonts.conf" <<'XML'
<?xml version="1.0"?>
<fontconfig></fontconfig>
XML
check "no font" 0 \
  "no font \(IPAGothic or a Japanese monospace face, through fontconfig\); playing without texts" \
  SDL_AUDIODRIVER=dummy "FONTCONFIG_FILE=$work/fonts.conf"

# No soundfont where the game looks by default: an empty folder mounted over
# them, in a namespace of this test's own.
mkdir -p "$work/sf2"
if unshare -rm true 2>/dev/null && [[ -d /usr/share/sounds/sf2 ]]; then
  env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy unshare -rm bash -c \
    'mount --bind "$1" /usr/share/sounds/sf2 && exec "$2"' - "$work/sf2" "$GAME" \
    2>"$work/err" >/dev/null &
  pid=$!
  sleep 3
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  [[ $status == 0 ]] || fail "no soundfont: status $status"
  [[ "$(cat "$work/err")" == "skorvel-blimet: no soundfont (default-GM.sf2, TimGM6mb.sf2 or FluidR3_GM.sf2 in /usr/share/sounds/sf2); playing without music" ]] ||
    fail "no soundfont: $(head -c 400 "$work/err")"
  echo "ok: no soundfont -> status $status, one line"
else
  echo "skipped: no soundfont (needs unshare into a user namespace and /usr/share/sounds/sf2)"
fi

(( failures == 0 )) || exit 1
