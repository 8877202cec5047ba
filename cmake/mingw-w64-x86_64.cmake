# Cross-compiling for 64-bit Windows with Debian's mingw-w64. The -posix
# compilers: the win32-thread ones have no std::thread or std::mutex, which
# GoogleTest needs. SKORVEL_DEPS is where the libraries built by
# scripts/cross-deps live.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SKORVEL_DEPS)
if(NOT SKORVEL_DEPS AND DEFINED ENV{SKORVEL_DEPS})
  set(SKORVEL_DEPS $ENV{SKORVEL_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${SKORVEL_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc or libstdc++ DLL beside the game: both go into each binary.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# pkg-config sees only the cross-built libraries, never the host's.
if(SKORVEL_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} "${SKORVEL_DEPS}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
