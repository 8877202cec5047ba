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
  # They play the tunes, which need a music backend the Windows build links:
  # FluidSynth is not to be had there, and these wait for the pre-rendered
  # tunes' player (music_stream.cpp). Remove them from this list with it.
  'EveryTune/Mix.*'
  Sound.MusicPlaysAndTuneChangesAreCheap
  BadData.EveryFileBrokenInTurnLoadsAsInvalidOrPlaysWithoutHarm
)
filter="-$(IFS=:; echo "${excluded[*]}")"

# One GoogleTest program under Wine, from the repository root (where Data/ is).
gtest() {  # label, program
  local label=$1 program=$2 log
  log=$(mktemp)
  echo "== tests (windows, $label)"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 1800 "$WINE" "$program" \
    --gtest_filter="$filter" 2>&1 | tr -d '\r' >"$log"  # Wine's console ends lines in CR LF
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

gtest core "$BUILD/skorvel-tests.exe"
gtest sdl "$BUILD/skorvel-sdl-tests.exe"

# End to end: the e2e helpers, with the game started through Wine.
echo "== tests (windows, end to end)"
if bash tests/windows/e2e.sh "$ZIP" "$SETUP"; then
  passed=$((passed + 1))
else
  echo "FAIL: end to end under Wine" >&2
  failed=$((failed + 1))
fi

echo "windows: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
