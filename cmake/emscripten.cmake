# Building for the browser with Debian's emscripten: its own toolchain file,
# plus where the libraries built by scripts/cross-deps live (SKORVEL_DEPS).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Debian's emcc runs its JavaScript optimizer under the system's node, which
# finds Debian's acorn only here.
set(ENV{NODE_PATH} /usr/share/nodejs)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SKORVEL_DEPS)
if(NOT SKORVEL_DEPS AND DEFINED ENV{SKORVEL_DEPS})
  set(SKORVEL_DEPS $ENV{SKORVEL_DEPS})
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${SKORVEL_DEPS})

# pkg-config sees only the libraries built for the browser, never the host's.
if(SKORVEL_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} "${SKORVEL_DEPS}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
