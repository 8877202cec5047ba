#!/usr/bin/env bash
# The Windows build's tests under Wine, called by scripts/windows:
#   run.sh BUILD_DIR ZIP SETUP_EXE
# with WINE, WINEPREFIX, WINEDEBUG and WINEDLLOVERRIDES set. Runs the two
# GoogleTest programs (a run passes only on GoogleTest's own success line, as
# Wine's exit codes are not to be trusted), then the packaged game end to end
# under Xvfb: from the zip unzipped into a folder whose name is not ASCII, and
# installed and uninstalled silently by the installer.
# Ends with "windows: N passed, M failed" (each GoogleTest test counts one, the
# end-to-end run one); exits 0 only when nothing failed.
set -uo pipefail
BUILD=$1
ZIP=$2
SETUP=$3
REPO=$(cd "$(dirname "$0")/../.." && pwd)
cd "$REPO"

passed=0
failed=0

# Left out under Wine, each with its reason:
excluded=(
  # It removes its own working directory, which Windows forbids; the program
  # path it checks against is read from /proc. SystemPaths.* covers the
  # Windows side of the same functions.
  DataRoot.ProgramStartSearchesFromTheWorkingDirectoryAndTheProgram
  # SDL2_mixer's own MIDI loader with a soundfont from /usr/share/sounds: the
  # Windows SDL2_mixer is built without MIDI, the tunes sound otherwise there.
  DataFiles.TunesAreCleanLoopsOfHalfAMinuteToAMinuteAndAHalf
  # They record through SDL's disk audio driver, which can only run in real
  # time here (SDL reads the file's name and the driver's delay through one
  # shared buffer on Windows), and together they take well over ten minutes
  # of audio. The title tune's loudness below takes the same path through
  # the mixer, with the Windows music backend and its recordings.
  'EveryTune/Mix.*'
  'DiskMix.*'
  # It writes tunes of its own, whose recordings the recorder, a Linux
  # program, makes beside them: on Windows there is none to make them.
  Sound.MusicPlaysAndTuneChangesAreCheap
  # It breaks each file of a copy of Data/ that has no recordings in it.
  BadData.EveryFileBrokenInTurnLoadsAsInvalidOrPlaysWithoutHarm
  # A live synthesizer with a soundfont of the player's choice, which the
  # Windows build does not have: its tunes were recorded with one.
  'Played.*'
)
filter="-$(IFS=:; echo "${excluded[*]}")"
stage=$(find "$BUILD/stage" -mindepth 1 -maxdepth 1 -type d | head -n 1)

# One GoogleTest program under Wine, from the repository root (where Data/ is).
gtest() {  # label, program, filter, [working folder]
  local label=$1 program=$2 only=$3 folder=${4:-$REPO} log
  log=$(mktemp)
  echo "== tests (windows, $label)"
  (cd "$folder" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 1800 "$WINE" "$program" \
    --gtest_filter="$only") 2>&1 | tr -d '\r' >"$log"  # Wine's console ends lines in CR LF
  local rc=${PIPESTATUS[0]}
  grep -E '^\[  (FAILED|PASSED|SKIPPED) +\]|^\[==========\]' "$log"
  local count fails
  count=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\.$/\1/p' "$log")
  fails=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:$/\1/p' "$log")
  if [[ -n "$count" && -z "$fails" ]] && ! grep -q '^\[  FAILED  \]' "$log"; then
    echo "ok: $label: $count tests passed under Wine (exit code $rc)"
    passed=$((passed + count))
  else
    tail -n 40 "$log" >&2
    echo "FAIL: $label: ${fails:-no success line, no count of} failed tests under Wine (exit code $rc)" >&2
    passed=$((passed + ${count:-0}))
    failed=$((failed + ${fails:-1}))
  fi
  rm -f "$log"
}

gtest core "$BUILD/skorvel-tests.exe" "$filter"
gtest sdl "$BUILD/skorvel-sdl-tests.exe" "$filter"

# The title tune from its recording under Wine, as loud as the Linux build's
# live synthesizer plays it (within 2 LU).
echo "== tests (windows, title tune loudness)"
linux_meter=$REPO/build/skorvel-tune-loudness-fluidsynth
if [[ -x $linux_meter ]]; then
  wine_meter=$(mktemp)
  printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$WINE" "$BUILD/skorvel-tune-loudness-stream.exe" \
    >"$wine_meter"
  chmod +x "$wine_meter"
  if SDL_SOUNDFONTS=/usr/share/sounds/sf2/TimGM6mb.sf2 bash tests/music/loudness_match.sh \
    "$linux_meter" Data/Sound/fantasy01.mid "$wine_meter" "$stage/Data/Sound/fantasy01.mid"; then
    passed=$((passed + 1))
  else
    echo "FAIL: the title tune's loudness under Wine" >&2
    failed=$((failed + 1))
  fi
  rm -f "$wine_meter"
else
  echo "FAIL: no Linux build's $linux_meter to hold the Windows one against" >&2
  failed=$((failed + 1))
fi

# End to end: the e2e helpers, with the game started through Wine, once the
# programs before it have let Wine's server go.
echo "== tests (windows, end to end)"
timeout 60 "$(dirname "$WINE")/wineserver64" -w 2>/dev/null || true
if bash tests/windows/e2e.sh "$ZIP" "$SETUP"; then
  passed=$((passed + 1))
else
  echo "FAIL: end to end under Wine" >&2
  failed=$((failed + 1))
fi

echo "windows: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
