#!/usr/bin/env bash
# Runs a program of the Windows build under Wine for ctest (the build's
# CMAKE_CROSSCOMPILING_EMULATOR):
#   wine.sh PROGRAM.exe ARGS...     the program under Wine, its output without
#                                   the CR of Wine's line ends
#   wine.sh --raw PROGRAM.exe ARGS...  the same with its stdout as it wrote
#                                   it, for output whose bytes are checked
#   wine.sh --host COMMAND ARGS...  a Linux command that starts Wine itself
#                                   (WINE set), once earlier programs have let
#                                   Wine's server go
#   wine.sh --session-start FILE    keeps one Wine session up for the tests
#                                   that follow, until FILE is removed or the
#                                   ctest that started it ends
#   wine.sh --session-end FILE      lets that session go
# with a Wine prefix of the tests' own: SKORVEL_WINEPREFIX, or wine/ in
# SKORVEL_WIN_CACHE (default ~/.cache/skorvel-blimet/win64), made the first
# time. Wine's exit codes are not to be trusted: a crash gives the low byte
# of its exception code (5 for a page fault), or 0 where Wine's debugger
# takes it. So a program's run fails, with a line that begins "wine.sh:"
# and a status other than 0, when Wine says on stderr that an exception went
# unhandled ("wine: Unhandled page fault ...", "wine: Unhandled exception
# 0x...") or when the status is not 0 (abort() says nothing and gives 3).
set -uo pipefail
cache=${SKORVEL_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/skorvel-blimet/win64}
export WINEPREFIX=${SKORVEL_WINEPREFIX:-$cache/wine}
# No Mono or Gecko prompts, and no "Program Error" dialog a crash would wait on.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export WINE=${WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$WINE")/wineserver64
[[ -x $wineserver ]] || wineserver=$(dirname "$WINE")/wineserver

# Several tests may start at once: one makes the prefix, the others wait.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "wine.sh: making the Wine prefix $WINEPREFIX" >&2
  mkdir -p "$WINEPREFIX"
  DISPLAY="" "$WINE" wineboot --init >/dev/null 2>&1
  "$wineserver" -w
fi
flock -u 9
exec 9>&-

# Wine's server and its system processes go a few seconds after the last
# program, and the next program pays several seconds to bring them back (at
# a high load, more than its test takes). A program that waits on its input
# holds them for the whole run; it ends when the file is removed or when the
# ctest that started it is gone, so an interrupted run leaves nothing behind.
if [[ ${1:-} == --session-start ]]; then
  session=${2:?usage: wine.sh --session-start FILE}
  ctest_pid=$PPID
  touch "$session"
  setsid bash -c 'while [[ -e $1 ]] && kill -0 "$2" 2>/dev/null; do sleep 1; done |
    "$WINE" cmd.exe /q /k' keeper "$session" "$ctest_pid" </dev/null >/dev/null 2>&1 &
  # Up once a program of its own runs to its end beside the one waiting. Its
  # output goes to a file: the server and the system processes it may start
  # keep what they were given open, and ctest waits for its pipe to close.
  "$WINE" hostname.exe >"$session" 2>/dev/null </dev/null
  out=$(tr -d '\r' <"$session")
  [[ -n $out ]] || { echo "wine.sh: Wine runs no program in $WINEPREFIX" >&2; rm -f "$session"; exit 1; }
  echo "wine.sh: a Wine session in $WINEPREFIX until the tests end (on $out)"
  exit 0
fi
if [[ ${1:-} == --session-end ]]; then
  rm -f "${2:?usage: wine.sh --session-end FILE}"
  exit 0
fi

if [[ ${1:-} == --host ]]; then
  shift
  # The first program of a session starts Wine's desktop on its display: a
  # test with a window of its own waits until the headless ones are gone.
  timeout 60 "$wineserver" -w 2>/dev/null
  exec "$@"
fi

# Both streams without the CR, each to where it was going; stderr kept as
# well for Wine's word on a crash.
errors=$(mktemp /tmp/skorvel-wine-stderr.XXXXXX)
trap 'rm -f "$errors"' EXIT
if [[ ${1:-} == --raw ]]; then
  shift
  { "$WINE" "$@" 2>&1 >&3 3>&- | tr -d '\r' | tee "$errors" >&2; exit "${PIPESTATUS[0]}"; } 3>&1
  status=$?
else
  { "$WINE" "$@" 2>&1 >&3 3>&- | tr -d '\r' | tee "$errors" >&2; exit "${PIPESTATUS[0]}"; } 3>&1 | tr -d '\r'
  status=${PIPESTATUS[0]}
fi
if crash=$(grep -m 1 '^wine: Unhandled' "$errors"); then
  echo "wine.sh: $(basename "$1") crashed under Wine (status $status): $crash" >&2
  exit $((status == 0 ? 1 : status))
fi
((status == 0)) || echo "wine.sh: $(basename "$1") ended with status $status" >&2
exit "$status"
