#!/usr/bin/env bash
# cpack makes skorvel-blimet_<version>_<arch>.deb with the libraries' packages
# (from dpkg-shlibdeps), the soundfont and the font among its dependencies,
# holding the installed layout under /usr with the game in /usr/games; the
# game unpacked from it finds its data; lintian --pedantic finds no error and
# no warning, hardening-check passes, and apt resolves its installation.
# Skipped (status 77) where the Debian tools are missing; lintian and
# hardening-check each say so and are left out where they are missing.
#   usage: package.sh BUILD_DIR VERSION
set -uo pipefail
BUILD=$1
VERSION=$2
for tool in dpkg-deb dpkg-shlibdeps dpkg apt-get; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed; the Debian package needs dpkg-dev and apt"
    exit 77
  fi
done
out=$(mktemp -d /tmp/skorvel-package.XXXXXX)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

(cd "$BUILD" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb="$out/skorvel-blimet_${VERSION}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || { echo "FAIL: no $(basename "$deb"); made: $(cd "$out" && ls ./*.deb)" >&2; exit 1; }
echo "ok: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for need in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 \
  libc6 libstdc++6 "timgm6mb-soundfont | fluid-soundfont-gm" fonts-ipafont-gothic; do
  grep -qF "$need" <<<"$depends" || fail "Depends lacks $need"
done
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "Section is not games"
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ "$recommends" == *libdecor-0-plugin-1-cairo* ]] ||
  fail "Recommends lacks the Wayland title bar's libdecor plugin: '$recommends'"

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for f in ./usr/games/skorvel-blimet ./usr/share/skorvel-blimet/Data/Graphic/bg02.jpg \
  ./usr/share/skorvel-blimet/Data/Sound/fantasy01.mid \
  ./usr/share/applications/skorvel-blimet.desktop \
  ./usr/share/icons/hicolor/256x256/apps/skorvel-blimet.png \
  ./usr/share/metainfo/skorvel-blimet.metainfo.xml ./usr/share/man/man6/skorvel-blimet.6.gz \
  ./usr/share/doc/skorvel-blimet/copyright ./usr/share/doc/skorvel-blimet/changelog.gz \
  ./usr/share/lintian/overrides/skorvel-blimet; do
  grep -qx "$f" <<<"$contents" || fail "the package lacks $f"
done
grep -q '^\./usr/bin/' <<<"$contents" && fail "the package still has /usr/bin"
data=$(grep -c '^\./usr/share/skorvel-blimet/Data/.*[^/]$' <<<"$contents")
(( data == 26 )) || fail "the package holds $data data files, expected 26"

root="$out/root"
dpkg-deb -x "$deb" "$root"
game="$root/usr/games/skorvel-blimet"

# The changelog's newest entry is this very version.
if command -v dpkg-parsechangelog >/dev/null; then
  zcat "$root/usr/share/doc/skorvel-blimet/changelog.gz" >"$out/changelog"
  logged=$(dpkg-parsechangelog -l "$out/changelog" -S Version)
  [[ "$logged" == "$(dpkg-deb -f "$deb" Version)" ]] ||
    fail "the changelog's newest version is $logged, the package's $(dpkg-deb -f "$deb" Version)"
fi

# Started from an empty folder, the game from /usr/games finds its data in
# /usr/share/skorvel-blimet: it says nothing, and a quit ends it with 0.
mkdir -p "$out/empty"
(cd "$out/empty" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec "$game") 2>"$out/game.err" &
pid=$!
sleep 3
kill -TERM "$pid"
wait "$pid"
status=$?
[[ $status == 0 && ! -s "$out/game.err" ]] &&
  echo "ok: the unpacked game finds its data" ||
  fail "the unpacked game: status $status, stderr: $(head -c 300 "$out/game.err")"

if command -v lintian >/dev/null; then
  # lintian warns on stderr when run as root; that line is not about the package.
  lintian --pedantic --display-info --display-experimental --show-overrides --fail-on error,warning \
    "$deb" >"$out/lintian.log" 2> >(grep -v 'root privileges' >&2)
  rc=$?
  cat "$out/lintian.log"
  (( rc == 0 )) && echo "ok: lintian --pedantic: no error, no warning" ||
    fail "lintian --pedantic (status $rc): $(grep -E '^[EW]:' "$out/lintian.log" | head -n 20)"
else
  echo "skipped: lintian is not installed"
fi

if command -v hardening-check >/dev/null; then
  if hardening-check "$game" >"$out/hardening.log" 2>&1; then
    echo "ok: hardening-check"
  else
    fail "hardening-check: $(cat "$out/hardening.log")"
  fi
else
  echo "skipped: hardening-check is not installed (devscripts)"
fi

# apt reads the package as _apt when it can, so the file must be readable
# from a folder it may enter.
chmod 755 "$out"
chmod 644 "$deb"
if apt-get install --simulate "$deb" >"$out/apt.log" 2>&1; then
  grep -E '^Inst skorvel-blimet ' "$out/apt.log" || fail "apt did not plan to install skorvel-blimet: $(tail -n 5 "$out/apt.log")"
  echo "ok: apt-get install --simulate resolves"
else
  fail "apt-get install --simulate: $(tail -n 10 "$out/apt.log")"
fi

(( failures == 0 )) || exit 1
