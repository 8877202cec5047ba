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
usage='usage: skorvel-blimet \[--record | --replay | --verify | --trace FILE | --help | --version\]'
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
check "--trace" 2 "" "skorvel-blimet: option '--trace' needs a file"
check "--trace /nonexistent/game.skr" 2 "" \
  "=skorvel-blimet: cannot use the recording /nonexistent/game.skr: No such file or directory"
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

# A recording that can no longer be written, on a full disk or past the
# file-size limit (whose SIGXFSZ must not end the game): one line, said once,
# and the game plays on until it is asked to end.
unwritable() {  # label, expected line, command...
  local label=$1 want=$2 pid status
  shift 2
  # stderr through a pipe: under the limit, a write to a file fails alike.
  : >"$err"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" 2> >(cat >>"$err") &
  pid=$!
  for _ in $(seq 1 100); do  # the first block is written after a second of play
    [[ -s "$err" ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep 2
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    fail "$label: the game ended (status $?) with: $(head -c 300 "$err")"
    return
  fi
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  [[ $status == 0 ]] || fail "$label: status $status after SIGTERM"
  [[ "$(cat "$err")" == "$want" ]] || fail "$label: stderr '$(cat "$err")', expected '$want'"
  echo "ok: $label -> $(cat "$err"); the game played on"
}
unwritable "--record /dev/full" \
  "skorvel-blimet: cannot write the recording (No space left on device); it ends here, the game plays on" \
  "$GAME" --record /dev/full
recording=$(mktemp --suffix=.skr)
unwritable "ulimit -f 0" \
  "skorvel-blimet: cannot write the recording (File too large); it ends here, the game plays on" \
  bash -c 'ulimit -f 0 && exec "$0" --record "$1"' "$GAME" "$recording"
rm -f "$recording"

(( failures == 0 )) || exit 1
