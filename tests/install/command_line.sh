#!/usr/bin/env bash
# The command line: --help and --version answer and exit 0; anything else
# says what is wrong in one line, prints the usage on stderr and exits 2,
# before any window opens; so does a recording that cannot be written or
# read, in one line without the usage.
#   usage: command_line.sh GAME_BINARY VERSION
set -uo pipefail
GAME=$1
VERSION=$2
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
usage='usage: skorvel-blimet \[--record FILE | --replay FILE | --verify FILE | --help | --version\]'
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# args | expected status | expected stdout ("usage" for the usage text, "" for none) |
# stderr ("" for none, else its first line, followed by the usage unless
# the line is all it says: "=LINE")
check() {
  local args=$1 status=$2 stdout=$3 stderr=$4 rc
  # shellcheck disable=SC2086
  SDL_VIDEODRIVER=no-such-driver timeout 10 "$GAME" $args >"$out" 2>"$err"
  rc=$?
  [[ $rc == "$status" ]] || fail "'$args': status $rc, expected $status"
  case $stdout in
    usage) head -n 1 "$out" | grep -qx "$usage" ||
             fail "'$args': no usage on stdout: $(head -c 200 "$out")" ;;
    "") [[ ! -s "$out" ]] || fail "'$args': unexpected stdout: $(head -c 200 "$out")" ;;
    *) [[ "$(cat "$out")" == "$stdout" ]] || fail "'$args': stdout '$(cat "$out")', expected '$stdout'" ;;
  esac
  if [[ -z $stderr ]]; then
    [[ ! -s "$err" ]] || fail "'$args': unexpected stderr: $(head -c 200 "$err")"
  elif [[ $stderr == =* ]]; then
    [[ "$(cat "$err")" == "${stderr#=}" ]] || fail "'$args': stderr '$(cat "$err")', expected '${stderr#=}'"
  else
    [[ "$(head -n 1 "$err")" == "$stderr" ]] ||
      fail "'$args': stderr begins '$(head -n 1 "$err")', expected '$stderr'"
    sed -n 2p "$err" | grep -qx "$usage" ||
      fail "'$args': no usage on stderr after the reason: $(head -c 300 "$err")"
  fi
  echo "ok: '$args' -> status $rc"
}

check "--help" 0 usage ""
check "--version" 0 "skorvel-blimet $VERSION" ""
check "--bogus" 2 "" "skorvel-blimet: unknown option '--bogus'"
check "-h" 2 "" "skorvel-blimet: unknown option '-h'"
check "--help=1" 2 "" "skorvel-blimet: unknown option '--help=1'"
check "extra" 2 "" "skorvel-blimet: unexpected argument 'extra'"
check "--version --help" 2 "" "skorvel-blimet: too many arguments"
check "--help extra" 2 "" "skorvel-blimet: too many arguments"
check "--record" 2 "" "skorvel-blimet: option '--record' needs a file"
check "--verify a.skr b.skr" 2 "" "skorvel-blimet: too many arguments"
check "--record /nonexistent/game.skr" 2 "" \
  "=skorvel-blimet: cannot write the recording /nonexistent/game.skr: No such file or directory"
check "--replay /nonexistent/game.skr" 2 "" \
  "=skorvel-blimet: cannot use the recording /nonexistent/game.skr: No such file or directory"

# A recorded game ended by SIGTERM, as a desktop's logout or kill does: the
# recording is whole and plays again to the same end.
recording=$(mktemp --suffix=.skr)
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$GAME" --record "$recording" 2>/dev/null &
pid=$!
for _ in $(seq 1 100); do  # until the header is written: the game runs
  (($(stat -c %s "$recording") >= 18)) && break
  sleep 0.1
done
sleep 1
kill -TERM "$pid"
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill -9 "$pid"
  fail "SIGTERM did not end a recorded game within 5 s"
else
  line=$(timeout 10 "$GAME" --verify "$recording")
  [[ $line == *"; matches" ]] || fail "a game ended by SIGTERM left a recording that says: $line"
  echo "ok: SIGTERM -> a whole recording: $line"
fi
rm -f "$recording"

(( failures == 0 )) || exit 1
