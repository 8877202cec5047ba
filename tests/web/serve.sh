#!/usr/bin/env bash
# The browser test's static server, a ctest fixture:
#   serve.sh start ZIP DIR      unzips the page into DIR/site and serves it
#                               with Python's plain static server on a free
#                               port, until stopped; DIR/url is its address
#   serve.sh run DIR COMMAND... COMMAND with SKORVEL_WEB_URL and
#                               SKORVEL_WEB_SITE set to that page
#   serve.sh stop DIR           ends the server
set -euo pipefail
mode=$1
case $mode in
  start)
    zip=$2 dir=$3
    [[ -f $dir/pid ]] && kill "$(cat "$dir/pid")" 2>/dev/null || true
    rm -rf "$dir" && mkdir -p "$dir/site"
    unzip -q "$zip" -d "$dir/site"
    root=$(find "$dir/site" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    # Detached from ctest's pipes, which would otherwise keep this test open.
    setsid python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root" \
      </dev/null >"$dir/server.log" 2>&1 &
    echo $! >"$dir/pid"
    echo "$root" >"$dir/root"
    url=http://127.0.0.1:$port/
    for _ in $(seq 100); do
      if python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=1)' "$url" 2>/dev/null; then
        echo "$url" >"$dir/url"
        echo "serving $root at $url"
        exit 0
      fi
      kill -0 "$(cat "$dir/pid")" 2>/dev/null || { echo "serve.sh: the server ended: $(cat "$dir/server.log")" >&2; exit 1; }
      sleep 0.1
    done
    echo "serve.sh: no answer from $url within 10 s" >&2
    exit 1 ;;
  run)
    dir=$2; shift 2
    SKORVEL_WEB_URL=$(cat "$dir/url") SKORVEL_WEB_SITE=$(cat "$dir/root") exec "$@" ;;
  stop)
    dir=$2
    [[ -f $dir/pid ]] && kill "$(cat "$dir/pid")" 2>/dev/null
    rm -f "$dir/pid" ;;
  *) echo "usage: serve.sh start ZIP DIR | run DIR COMMAND... | stop DIR" >&2; exit 2 ;;
esac
