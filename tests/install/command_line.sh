#!/usr/bin/env bash
# The command line: --help and --version answer and exit 0; anything else
# prints the usage on stderr and exits 2, before any window opens.
#   usage: command_line.sh GAME_BINARY
set -uo pipefail
GAME=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# args | expected status | expected stdout ("usage" for the usage text, "" for none) | stderr
check() {
  local args=$1 status=$2 stdout=$3 stderr=$4 rc
  # shellcheck disable=SC2086
  SDL_VIDEODRIVER=no-such-driver timeout 10 "$GAME" $args >"$out" 2>"$err"
  rc=$?
  [[ $rc == "$status" ]] || fail "'$args': status $rc, expected $status"
  case $stdout in
    usage) head -n 1 "$out" | grep -qx 'usage: skorvel-blimet \[--help | --version\]' ||
             fail "'$args': no usage on stdout: $(head -c 200 "$out")" ;;
    "") [[ ! -s "$out" ]] || fail "'$args': unexpected stdout: $(head -c 200 "$out")" ;;
    *) [[ "$(cat "$out")" == "$stdout" ]] || fail "'$args': stdout '$(cat "$out")', expected '$stdout'" ;;
  esac
  case $stderr in
    usage) head -n 1 "$err" | grep -qx 'usage: skorvel-blimet \[--help | --version\]' ||
             fail "'$args': no usage on stderr: $(head -c 200 "$err")" ;;
    "") [[ ! -s "$err" ]] || fail "'$args': unexpected stderr: $(head -c 200 "$err")" ;;
  esac
  echo "ok: '$args' -> status $rc"
}

check "--help" 0 usage ""
check "--version" 0 "skorvel-blimet 1.22" ""
check "--verbose" 2 "" usage
check "-h" 2 "" usage
check "extra" 2 "" usage
check "--version --help" 2 "" usage
check "--help extra" 2 "" usage

(( failures == 0 )) || exit 1
