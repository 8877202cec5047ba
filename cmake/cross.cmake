# The Windows and browser builds (SKORVEL_CROSS=windows or web, set by their
# presets): a build of three builds, each made in order by this one's build
# step, none at configure time:
#   deps   the libraries, built by scripts/cross-deps once per machine into
#          the cache (~/.cache/skorvel-blimet/win64 or web), in a folder
#          named for a hash of their recipe;
#   host/  a Linux build of the programs the cross build cannot run itself:
#          the tunes' recorder, the loudness meters, and for the browser
#          test the Linux game it holds the page against;
#   game/  the game and its tests for the other system, whose tests ctest
#          runs from here and whose packages cpack makes (the package
#          presets read game/CPackConfig.cmake).
include(ExternalProject)
if(NOT SKORVEL_CROSS MATCHES "^(windows|web)$")
  message(FATAL_ERROR "SKORVEL_CROSS is windows or web, not ${SKORVEL_CROSS}")
endif()
# A folder that held the game's own cross build before: its cache would
# hand this build the other system's compiler.
if(CMAKE_TOOLCHAIN_FILE)
  message(FATAL_ERROR "${CMAKE_BINARY_DIR} holds a build of an older layout: remove it and configure again")
endif()

if(SKORVEL_CROSS STREQUAL "windows")
  set(toolchain ${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake)
  set(compiler_packages g++-mingw-w64-x86-64-posix googletest)
  set(cache_name win64)
  set(host_targets skorvel-render-tunes skorvel-tune-loudness-fluidsynth)
else()
  set(toolchain ${CMAKE_SOURCE_DIR}/cmake/emscripten.cmake)
  set(compiler_packages emscripten)
  set(cache_name web)
  set(host_targets skorvel-render-tunes skorvel-tune-loudness-fluidsynth skorvel-blimet
    skorvel-raw-loudness)
endif()

if(DEFINED ENV{XDG_CACHE_HOME})
  set(cache "$ENV{XDG_CACHE_HOME}/skorvel-blimet/${cache_name}")
else()
  set(cache "$ENV{HOME}/.cache/skorvel-blimet/${cache_name}")
endif()
set(SKORVEL_DEPS_CACHE ${cache} CACHE PATH "Where the libraries of this build are kept between builds")
set(recipe "")
foreach(file ${CMAKE_SOURCE_DIR}/scripts/cross-deps
    ${CMAKE_SOURCE_DIR}/scripts/deps/${SKORVEL_CROSS}.sh ${toolchain})
  file(READ ${file} text)
  string(APPEND recipe "${text}")
endforeach()
execute_process(COMMAND dpkg-query -W ${compiler_packages} OUTPUT_VARIABLE versions
  RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${compiler_packages} not installed: scripts/setup ${SKORVEL_CROSS} installs what this build needs")
endif()
string(SHA256 key "${recipe}${versions}")
string(SUBSTRING ${key} 0 16 key)
set(deps ${SKORVEL_DEPS_CACHE}/deps-${key})
message(STATUS "Libraries: ${deps}")
add_custom_command(OUTPUT ${deps}/.complete
  COMMAND nice -n 10 ${CMAKE_SOURCE_DIR}/scripts/cross-deps ${SKORVEL_CROSS} ${deps}
  COMMENT "The libraries, from Debian's sources, once per machine (minutes)"
  USES_TERMINAL VERBATIM)
add_custom_target(deps DEPENDS ${deps}/.complete)

# A build of this same source tree in BINARY_DIR/<name>, optimised, warnings
# as errors, brought up to date by every build of this one.
function(skorvel_tree_build name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "CMAKE_ARGS;BUILD_COMMAND;DEPENDS")
  ExternalProject_Add(${name}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DSKORVEL_WERROR=ON -Wno-dev ${arg_CMAKE_ARGS}
    BUILD_COMMAND ${arg_BUILD_COMMAND}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    DEPENDS ${arg_DEPENDS}
    USES_TERMINAL_CONFIGURE ON USES_TERMINAL_BUILD ON)
endfunction()

set(launcher "")
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
skorvel_tree_build(host
  CMAKE_ARGS -DSKORVEL_BENCH=OFF -DSKORVEL_TOOLS=OFF ${launcher}
  BUILD_COMMAND nice -n 10 ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${host_targets})

set(face "")
if(SKORVEL_WEB_FACE)
  set(face -DSKORVEL_WEB_FACE=${SKORVEL_WEB_FACE})
endif()
skorvel_tree_build(game
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DSKORVEL_DEPS=${deps}
    -DSKORVEL_HOST_BUILD=${CMAKE_BINARY_DIR}/host ${face}
  # Debian's emcc runs its JavaScript optimiser under node, which finds
  # Debian's acorn only there.
  BUILD_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
    nice -n 10 ${CMAKE_COMMAND} --build <BINARY_DIR>
  DEPENDS deps host)

enable_testing()
file(WRITE ${CMAKE_BINARY_DIR}/game-tests.cmake "subdirs(game)\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/game-tests.cmake)
