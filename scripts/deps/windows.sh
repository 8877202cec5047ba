# The Windows build's libraries (sourced by scripts/cross-deps): SDL2 as
# DLLs, SDL2_image, SDL2_ttf with freetype inside it, SDL2_mixer, and for the
# tests GoogleTest/GoogleMock and libebur128.
configure=(cmake "-DCMAKE_TOOLCHAIN_FILE=$repo/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release)
install=(--strip)

build "$(unpack libsdl2)" SDL2 LICENSE.txt -- -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
build "$(unpack freetype)" freetype LICENSE.TXT docs/FTL.TXT -- -DBUILD_SHARED_LIBS=OFF \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON
build "$(unpack libsdl2-image)" SDL2_image LICENSE.txt -- -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF
build "$(unpack libsdl2-ttf)" SDL2_ttf LICENSE.txt -- -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_SAMPLES=OFF
# Ogg Vorbis through the built-in stb_vorbis: the tunes are recordings.
# Native MIDI (winmm) would bypass SDL's mixer, so it stays off.
build "$(unpack libsdl2-mixer)" SDL2_mixer LICENSE.txt -- -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_CMD=OFF
build "$(unpack libebur128)" libebur128 COPYING -- -DBUILD_SHARED_LIBS=OFF -DENABLE_TESTS=OFF
# Debian's googletest package holds the sources of its libgtest-dev.
cp -r /usr/src/googletest "$work/googletest"
build "$work/googletest" GoogleTest -- -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
