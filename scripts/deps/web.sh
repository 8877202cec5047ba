# The browser build's libraries (sourced by scripts/cross-deps): SDL2,
# freetype, SDL2_image, SDL2_ttf and SDL2_mixer as static WebAssembly
# libraries without threads. emscripten's own ports download from the
# internet and its system cache is frozen on Debian, hence these builds.
#
# Every byte of them comes over the network before the title shows, so they
# are built for size and hold only what the game uses: SDL's software
# renderer without OpenGL ES, the blitters of 32-bit pixels, no haptics,
# sensors, power or locale; freetype's TrueType driver, its rasteriser of
# grey levels and the SFNT tables; JPEG and PNG pictures only. The linker
# drops what nothing calls, but a driver in a table is always called.
configure=(emcmake cmake -DCMAKE_BUILD_TYPE=MinSizeRel "-DCMAKE_FIND_ROOT_PATH=$prefix"
  -DBUILD_SHARED_LIBS=OFF)
install=()

build "$(unpack libsdl2)" SDL2 LICENSE.txt -- -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_HAPTIC=OFF \
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_HIDAPI=OFF \
  -DSDL_ASSERTIONS=disabled \
  "-DCMAKE_C_FLAGS=-DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0 -DSDL_HAVE_BLIT_N_RGB565=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_YUV=0"

src=$(unpack freetype)
cat >"$src/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
for option in FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_POSTSCRIPT_NAMES \
  FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS FT_CONFIG_OPTION_INCREMENTAL \
  FT_CONFIG_OPTION_SVG TT_CONFIG_OPTION_EMBEDDED_BITMAPS TT_CONFIG_OPTION_COLOR_LAYERS \
  TT_CONFIG_OPTION_POSTSCRIPT_NAMES TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF; do
  sed -i -E "s|^#define ${option}\b.*|/* #undef ${option} */|" "$src/include/freetype/config/ftoption.h"
done
build "$src" freetype LICENSE.TXT docs/FTL.TXT -- -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

build "$(unpack libsdl2-image)" SDL2_image LICENSE.txt -- -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BMP=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_PNG_SAVE=OFF
build "$(unpack libsdl2-ttf)" SDL2_ttf LICENSE.txt -- -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_SAMPLES=OFF
# Ogg Vorbis through the built-in stb_vorbis: the tunes are recordings.
build "$(unpack libsdl2-mixer)" SDL2_mixer LICENSE.txt -- -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_CMD=OFF
