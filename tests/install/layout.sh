#!/usr/bin/env bash
# `cmake --install` into a temporary prefix puts every file where the desktop
# looks for it, and the desktop's own validators accept them (each validator
# is skipped, saying so, when it is not installed).
#   usage: layout.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD=$1
SOURCE=$2
prefix=$(mktemp -d /tmp/skorvel-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$BUILD" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }

[[ -x "$prefix/bin/skorvel-blimet" ]] || fail "no bin/skorvel-blimet"

# Every data file, byte for byte, and nothing else.
data="$prefix/share/skorvel-blimet/Data"
expected=$(cd "$SOURCE/Data" && find Graphic Sound -type f | sort)
installed=$(cd "$data" 2>/dev/null && find . -type f | sed 's|^\./||' | sort)
[[ "$installed" == "$expected" ]] || fail "installed data differs from Data/: $(diff <(echo "$expected") <(echo "$installed") | head -n 5)"
count=$(wc -l <<<"$installed")
(( count == 26 )) || fail "$count data files installed, expected 26"
while read -r f; do
  cmp -s "$SOURCE/Data/$f" "$data/$f" || fail "$f differs from Data/$f"
done <<<"$expected"
echo "ok: $count data files"

desktop="$prefix/share/applications/skorvel-blimet.desktop"
metainfo="$prefix/share/metainfo/skorvel-blimet.metainfo.xml"
manpage="$prefix/share/man/man6/skorvel-blimet.6"
for f in "$desktop" "$metainfo" "$manpage" "$prefix/share/doc/skorvel-blimet/LICENSE" \
  "$prefix/share/doc/skorvel-blimet/LICENSE.Data"; do
  [[ -s "$f" ]] || fail "missing ${f#"$prefix"/}"
done

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 32 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/skorvel-blimet.png"
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" 2>/dev/null |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [[ "${w:-}" == "$size" && "${h:-}" == "$size" ]] || fail "icon ${size}x${size} is ${w:-missing}x${h:-}"
done
echo "ok: icons at 32, 64, 128 and 256"

if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1)
  [[ $? -eq 0 && -z "$out" ]] && echo "ok: desktop-file-validate" || fail "desktop-file-validate: $out"
else
  echo "skipped: desktop-file-validate is not installed (desktop-file-utils)"
fi

if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) &&
    echo "ok: appstreamcli validate --no-net" || fail "appstreamcli validate: $out"
else
  echo "skipped: appstreamcli is not installed (appstream)"
fi

# man -l renders it; groff's warnings catch broken markup.
if command -v man >/dev/null; then
  before=$failures
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manpage" 2>&1 >/dev/null)
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$manpage" 2>/dev/null)
  [[ -z "$out" ]] || fail "man page warnings: $out"
  for section in NAME SYNOPSIS OPTIONS CONTROLS FILES DIAGNOSTICS "EXIT STATUS"; do
    grep -qx "$section" <<<"$text" || fail "the man page has no $section section"
  done
  (( failures == before )) && echo "ok: man -l renders skorvel-blimet(6)"
else
  echo "skipped: man is not installed (man-db)"
fi

(( failures == 0 )) || exit 1
