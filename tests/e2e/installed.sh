#!/usr/bin/env bash
# The game started as a player starts it, from a folder without Data/: once
# installed into a prefix with `cmake --install`, and once straight from the
# build folder. Either way the title shows its background picture, not a
# black window, and Escape ends the game with status 0.
#   usage: installed.sh GAME_BINARY REPO_ROOT
GAME=$1
REPO=$2
BUILD=$(dirname "$GAME")
source "$REPO/tests/e2e/lib.sh"

keep() { [[ -n "${SHOTS_DIR:-}" ]] && mkdir -p "$SHOTS_DIR" && cp "$E2E_SHOT" "$SHOTS_DIR/$1.png"; }

# Starts the game from an empty folder, checks the title, then Escape.
play_title() {
  local label=$1 shot_name=$2 empty
  empty=$(mktemp -d "$E2E_TMP/empty.XXXXXX")
  : >"$E2E_TMP/game.log"
  start_game "$empty"
  shot "$shot_name"
  title_shows_its_picture "$label"
  keep "$shot_name"
  xdotool keydown Escape
  wait_game 5
  xdotool keyup Escape
  [[ "$GAME_STATUS" == "0" ]] || fail "$label: Escape ended the game with status $GAME_STATUS"
  # With everything there the game says nothing at all.
  [[ ! -s "$E2E_TMP/game.log" ]] || fail "$label: said $(head -c 400 "$E2E_TMP/game.log")"
  [[ -z "$(ls -A "$empty")" ]] || fail "$label: the game wrote into its working directory"
  echo "ok: $label: the title shows its picture, Escape ends with status 0"
}

start_xvfb

prefix="$E2E_TMP/prefix"
cmake --install "$BUILD" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
  fail "cmake --install: $(tail -n 5 "$E2E_TMP/install.log")"
GAME="$prefix/bin/skorvel-blimet"
play_title "installed into a prefix" installed-title

GAME="$BUILD/skorvel-blimet"
if [[ -d "$BUILD/Data" || -d "$BUILD/../Data" ]]; then
  play_title "from the build folder" build-title
else
  echo "skipped: the build folder $BUILD is not inside the source tree, so it has no Data/ near it"
fi
