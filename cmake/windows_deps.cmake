# Where the cross-built libraries of the Windows build are, included from
# CMakeLists.txt before project() when the mingw-w64 toolchain is used and no
# SKORVEL_WIN_PREFIX is given: the toolchain reads it during project().
#
# scripts/windows-deps builds them once per machine into
# SKORVEL_WIN_CACHE/deps-<key> (default ~/.cache/skorvel-blimet/win64), where
# the key is a hash of its recipe: the script itself, the toolchain and the
# versions of the two Debian packages whose sources and compiler it uses.
# Hashed exactly as the shell once did, so that caches made before stay valid.
# A missing cache is built here, at configure time (minutes on two cores).

if(DEFINED ENV{SKORVEL_WIN_CACHE})
  set(win_cache "$ENV{SKORVEL_WIN_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(win_cache "$ENV{XDG_CACHE_HOME}/skorvel-blimet/win64")
else()
  set(win_cache "$ENV{HOME}/.cache/skorvel-blimet/win64")
endif()

file(READ "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-deps" recipe)
file(READ "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake" toolchain)
execute_process(COMMAND dpkg-query -W googletest g++-mingw-w64-x86-64-posix
  OUTPUT_VARIABLE packages RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "googletest or g++-mingw-w64-x86-64-posix is not installed: scripts/windows installs what the Windows build needs")
endif()
string(SHA256 deps_key "${recipe}${toolchain}${packages}")
string(SUBSTRING "${deps_key}" 0 16 deps_key)
set(SKORVEL_WIN_PREFIX "${win_cache}/deps-${deps_key}")

if(NOT EXISTS "${SKORVEL_WIN_PREFIX}/.complete")
  message(STATUS "Cross-building the Windows libraries into ${SKORVEL_WIN_PREFIX} (once per machine)")
  execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-deps" "${SKORVEL_WIN_PREFIX}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "scripts/windows-deps failed: scripts/windows installs what it needs first")
  endif()
endif()
message(STATUS "Windows libraries: ${SKORVEL_WIN_PREFIX}")
