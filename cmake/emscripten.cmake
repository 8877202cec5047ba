# Building for the browser with Debian's emscripten: its own toolchain file,
# plus where the libraries built by scripts/web-deps live (SKORVEL_WEB_PREFIX).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Debian's emcc runs its JavaScript optimizer under the system's node, which
# finds Debian's acorn only here.
set(ENV{NODE_PATH} /usr/share/nodejs)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SKORVEL_WEB_PREFIX)
if(NOT SKORVEL_WEB_PREFIX AND DEFINED ENV{SKORVEL_WEB_PREFIX})
  set(SKORVEL_WEB_PREFIX $ENV{SKORVEL_WEB_PREFIX})
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${SKORVEL_WEB_PREFIX})

# pkg-config sees only the libraries built for the browser, never the host's.
if(SKORVEL_WEB_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${SKORVEL_WEB_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
