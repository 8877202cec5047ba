#!/usr/bin/env bash
# Runs the key-frame test (tests/sdl/key_frame_test.cpp) on an Xvfb display of
# its own, with SDL's software renderer presenting straight to the window, as
# a machine without a usable GPU draws (under Wine the game's start-up probe
# chooses it there, after seconds of Direct3D on a CPU rasteriser):
#   key_frame.sh PROGRAM              a Linux build's test program
#   key_frame.sh --wine PROGRAM.exe   a Windows build's, under Wine (WINE and
#                                     WINEPREFIX set, as tests/windows/wine.sh
#                                     --host sets them)
REPO=$(cd "$(dirname "$0")/../.." && pwd)
source "$REPO/tests/e2e/lib.sh"

start_xvfb
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy
cd "$REPO" || fail "no $REPO"
if [[ ${1:-} == --wine ]]; then
  "${WINE:?WINE names the Wine loader}" "$2" 2>&1 | tr -d '\r'
  exit "${PIPESTATUS[0]}"
fi
"$1"
