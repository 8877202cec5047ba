#!/usr/bin/env bash
# The packaged Windows game under Wine on Xvfb, as a player gets it:
#  - unzipped into a folder whose name is not ASCII and started from another
#    folder: the title shows its picture; in a game Left, a turn and a hard
#    drop each show their effect, play keeps 60 frames a second, Tab takes it
#    to full screen and back into its window; Escape ends it with status 0;
#  - installed silently by the installer: the Start-menu entry and the
#    uninstall entry are there, the installed game shows its title; the silent
#    uninstall then leaves no file, entry or folder behind.
#   usage: e2e.sh ZIP SETUP_EXE     (WINE and WINEPREFIX set by the caller)
ZIP=$1
SETUP=$2
REPO=$(cd "$(dirname "$0")/../.." && pwd)
GAME=$(mktemp /tmp/skorvel-wine-game.XXXXXX)
source "$REPO/tests/e2e/lib.sh"
trap 'e2e_cleanup; rm -f "$GAME"' EXIT
# Wine reads the names of Unix files as UTF-8 only in a UTF-8 locale.
export LC_ALL=C.UTF-8
# A first start brings up Wine's own services and Direct3D before the window:
# on a busy machine that has taken longer than the native game's 15 s.
export E2E_WINDOW_WAIT=60

keep() { [[ -n "${SHOTS_DIR:-}" ]] && mkdir -p "$SHOTS_DIR" && cp "$E2E_SHOT" "$SHOTS_DIR/$1.png"; }

# lib.sh starts "$GAME" in a folder; here that is Wine running $EXE.
use_exe() {
  EXE=$1
  printf '#!/bin/sh\nexec "%s" "%s"\n' "$WINE" "$EXE" >"$GAME"
  chmod +x "$GAME"
}

# Under Wine the window shows black for a few seconds while Direct3D starts:
# the title is waited for, up to 30 s, then checked once more to say why not.
see_title() {  # label, shot name
  local i
  for i in $(seq 1 60); do
    shot "$2"
    (fail() { exit 1; }; title_shows_its_picture "$1") && return 0
    sleep 0.5
  done
  title_shows_its_picture "$1"
}

# Wine's own line on stderr when the game crashed, which its status cannot
# be trusted to tell (tests/windows/wine.sh).
crashed() { grep -m 1 '^wine: Unhandled' "$E2E_TMP/game.log"; }

quit_with_escape() {  # label
  local crash
  xdotool keydown Escape
  wait_game 10
  xdotool keyup Escape
  crash=$(crashed) && fail "$1: the game crashed under Wine: $crash"
  [[ "$GAME_STATUS" == "0" ]] || fail "$1: Escape ended the game with status $GAME_STATUS"
}

start_xvfb
empty=$E2E_TMP/empty
mkdir -p "$empty"

# --- the zip, in a folder named in German and Japanese ------------------------
home="$E2E_TMP/Spieler ü ゲーム"
mkdir -p "$home"
unzip -q "$ZIP" -d "$home" || fail "unzip $ZIP"
exe=$(find "$home" -name skorvel-blimet.exe | head -n 1)
[[ -n "$exe" ]] || fail "no skorvel-blimet.exe in $ZIP"
use_exe "$exe"

start_game "$empty"
see_title "unzipped" win-title
keep win-title
echo "ok: unzipped into '$(basename "$home")': the title shows its picture"

# Menus are walked by holding a key until the next screen shows: under Wine on
# a loaded machine a short press can fall between two frames the game samples,
# or into the moment a confirm sound holds it still. A little more tolerance
# for the grid under Wine, whose Direct3D does not draw exactly as the
# software renderer does.
on_setup() { grid_shown 16; }
press_until z "no main menu after Z at the prompt" menu_shown
press_until z "no setup screen after MAIN GAME" on_setup
shot win-setup
press_until z "no piece in the well after GAME START" piece_in_well
# Left, a turn and a hard drop onto the ghost, each seen on the screen; then
# the next piece falls at level 1, as fast as 60 frames a second make it.
play_keys
keep win-play
check_play_fps

# Tab: the whole screen, then a window of the game's own size again, each
# switch seen and the game drawing on before the next Tab; the landed piece
# is drawn as before.
tab_into full "Tab into full screen"
tab_into window "Tab back into a window"
[[ "$(window_size)" == 640x480 ]] || fail "back in a window, the window is $(window_size)"
shot win-windowed-again
landed_still_drawn || fail "back in a window, the landed piece is not drawn where it was ($LANDED_BOX)"
echo "ok: Tab into full screen and back into a window"
quit_with_escape "unzipped"
grep -q "no game data" "$E2E_TMP/game.log" && fail "unzipped: $(cat "$E2E_TMP/game.log")"
[[ -z "$(ls -A "$empty")" ]] || fail "the game wrote into its working directory"
echo "ok: Escape ends the game with status 0"

# --- the installer ---------------------------------------------------------------
drive=$WINEPREFIX/drive_c
before=$E2E_TMP/before.txt
after=$E2E_TMP/after.txt
# Every file and folder of the Windows drive but the temporary ones, which
# Wine and the uninstaller's own copy use as they please.
listing() { (cd "$drive" && find . -path '*/Temp' -prune -o -print | sort); }
listing >"$before"

timeout 120 "$WINE" "$SETUP" /S || fail "the silent install failed"
installed="$drive/Program Files/Skorvel Blimet"
[[ -f "$installed/skorvel-blimet.exe" && -f "$installed/uninstall.exe" && -d "$installed/Data/Graphic" ]] ||
  fail "the installer did not put the game in $installed"
[[ -f "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Skorvel Blimet.lnk" ]] ||
  fail "no Start-menu entry"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\SkorvelBlimet'
"$WINE" reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "no uninstall entry in the registry"
echo "ok: installed silently, with its Start-menu and uninstall entries"

use_exe "$installed/skorvel-blimet.exe"
: >"$E2E_TMP/game.log"
start_game "$empty"
see_title "installed" win-installed-title
keep win-installed-title
quit_with_escape "installed"
echo "ok: the installed game shows its title, Escape ends it with status 0"

timeout 60 "$WINE" "$installed/uninstall.exe" /S || fail "the silent uninstall failed"
# The uninstaller runs on from a copy of itself in the temporary folder.
for _ in $(seq 1 300); do
  [[ -e "$installed" ]] || break
  sleep 0.1
done
[[ ! -e "$installed" ]] || fail "left behind: $(cd "$installed" && find . | head)"
"$WINE" reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is still in the registry"
listing >"$after"
diff "$before" "$after" >"$E2E_TMP/left.txt" || fail "the uninstall left: $(head -n 20 "$E2E_TMP/left.txt")"
echo "ok: the silent uninstall leaves nothing behind"
