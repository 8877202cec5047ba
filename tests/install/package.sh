#!/usr/bin/env bash
# cpack makes skorvel-blimet_<version>_<arch>.deb with the libraries' packages
# (from dpkg-shlibdeps), the soundfont and the font among its dependencies,
# holding the installed layout under /usr; apt resolves its installation.
# Skipped (status 77) where the Debian tools are missing.
#   usage: package.sh BUILD_DIR
set -uo pipefail
BUILD=$1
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
deb="$out/skorvel-blimet_1.22_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || { echo "FAIL: no $(basename "$deb"); made: $(cd "$out" && ls ./*.deb)" >&2; exit 1; }
echo "ok: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for need in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 \
  libc6 libstdc++6 "timgm6mb-soundfont | fluid-soundfont-gm" fonts-ipafont-gothic; do
  grep -qF "$need" <<<"$depends" || fail "Depends lacks $need"
done
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "Section is not games"

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for f in ./usr/bin/skorvel-blimet ./usr/share/skorvel-blimet/Data/Graphic/bg02.jpg \
  ./usr/share/skorvel-blimet/Data/Sound/fantasy01.mid \
  ./usr/share/applications/skorvel-blimet.desktop \
  ./usr/share/icons/hicolor/256x256/apps/skorvel-blimet.png \
  ./usr/share/metainfo/skorvel-blimet.metainfo.xml ./usr/share/man/man6/skorvel-blimet.6 \
  ./usr/share/doc/skorvel-blimet/LICENSE; do
  grep -qx "$f" <<<"$contents" || fail "the package lacks $f"
done
data=$(grep -c '^\./usr/share/skorvel-blimet/Data/.*[^/]$' <<<"$contents")
(( data == 26 )) || fail "the package holds $data data files, expected 26"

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
