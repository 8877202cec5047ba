#!/usr/bin/env bash
# linux_title.sh GAME REPO OUT.png: the Linux build's title under Xvfb, with
# its prompt showing, as the picture the browser build's title is held against.
GAME=$1
REPO=$2
OUT=$3
source "$REPO/tests/e2e/lib.sh"

start_xvfb
mkdir -p "$E2E_TMP/run"
ln -s "$REPO/Data" "$E2E_TMP/run/Data"
start_game "$E2E_TMP/run"
prompt_shown() { title_shown && (($(count_colour 232x28+208+278 100 100 100 3) > 150)); }
wait_for 20 "the title with its prompt never showed" prompt_shown
cp "$E2E_SHOT" "$OUT"
