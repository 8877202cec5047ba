# What the Windows build does differently, included from CMakeLists.txt when
# cross-compiling with cmake/mingw-w64-x86_64.cmake.
enable_language(RC)

# The asset generator needs fontconfig and the benchmarks read Linux clocks;
# neither is part of the Windows product.
set(SKORVEL_TOOLS OFF)
set(SKORVEL_BENCH OFF)

# sdl2.pc makes every program a windowed one whose main is SDL's (SDL2main):
# here only the game is windowed, the test programs stay console programs so
# that their output reaches the caller, and each keeps its own plain main.
get_target_property(sdl_link_options PkgConfig::SDL2 INTERFACE_LINK_OPTIONS)
if(sdl_link_options)
  list(REMOVE_ITEM sdl_link_options -mwindows)
  set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_LINK_OPTIONS "${sdl_link_options}")
endif()
get_target_property(sdl_compile_options PkgConfig::SDL2 INTERFACE_COMPILE_OPTIONS)
if(sdl_compile_options)
  list(REMOVE_ITEM sdl_compile_options -Dmain=SDL_main)
  set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_COMPILE_OPTIONS "${sdl_compile_options}")
endif()

# GLM is headers only: Debian's copy is taken alone, not the rest of the
# host's /usr/include.
file(COPY /usr/include/glm DESTINATION ${CMAKE_BINARY_DIR}/include)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/include)

# No fontconfig on Windows: the cut face (cmake/cut_face.cmake) ships beside
# the game, and is made beside every program of this build, where the text
# layer looks for it.
set(SKORVEL_FONT_LIBS "")

# The runtime DLLs the programs load from their own folder: the libraries'
# and the POSIX threads under libstdc++'s std::thread.
configure_file(/usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll ${CMAKE_BINARY_DIR} COPYONLY)
if(SKORVEL_DEPS)
  file(GLOB SKORVEL_WIN_DLLS ${SKORVEL_DEPS}/bin/*.dll)
  foreach(dll ${SKORVEL_WIN_DLLS})
    configure_file(${dll} ${CMAKE_BINARY_DIR} COPYONLY)
  endforeach()
endif()

# The game's icon for Explorer and the Start menu, from the committed desktop
# icons, and its version in the file's properties.
find_program(CONVERT_PROGRAM convert REQUIRED)
set(SKORVEL_ICO ${CMAKE_BINARY_DIR}/packaging/skorvel-blimet.ico)
add_custom_command(OUTPUT ${SKORVEL_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${CONVERT_PROGRAM}
    ${CMAKE_SOURCE_DIR}/packaging/icons/256x256/apps/skorvel-blimet.png
    ${CMAKE_SOURCE_DIR}/packaging/icons/128x128/apps/skorvel-blimet.png
    ${CMAKE_SOURCE_DIR}/packaging/icons/64x64/apps/skorvel-blimet.png
    ${CMAKE_SOURCE_DIR}/packaging/icons/32x32/apps/skorvel-blimet.png
    ${SKORVEL_ICO}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons/256x256/apps/skorvel-blimet.png
    ${CMAKE_SOURCE_DIR}/packaging/icons/128x128/apps/skorvel-blimet.png
    ${CMAKE_SOURCE_DIR}/packaging/icons/64x64/apps/skorvel-blimet.png
    ${CMAKE_SOURCE_DIR}/packaging/icons/32x32/apps/skorvel-blimet.png
  VERBATIM)
set(SKORVEL_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/skorvel-blimet.rc.in
  ${CMAKE_BINARY_DIR}/packaging/skorvel-blimet.rc @ONLY)

# The game: a windowed program (no console) with its icon and version.
function(skorvel_windows_program target)
  set_source_files_properties(${CMAKE_BINARY_DIR}/packaging/skorvel-blimet.rc
    PROPERTIES OBJECT_DEPENDS ${SKORVEL_ICO})
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/packaging/skorvel-blimet.rc)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()

# The DLLs a program needs, read from its imports by mingw-w64's objdump
# (install(RUNTIME_DEPENDENCY_SET) in cmake/windows_package.cmake).
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${CMAKE_OBJDUMP})

# Every Windows program ctest runs goes through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/windows/wine.sh CACHE FILEPATH
  "Runs a Windows program of this build under Wine")
