# What the browser build does differently, included from CMakeLists.txt when
# building with cmake/emscripten.cmake: the game alone (no tests, tools or
# benchmarks, which need the host), its data and font preloaded with the page,
# its tunes from recordings.
set(SKORVEL_TESTS OFF)
set(SKORVEL_TOOLS OFF)
set(SKORVEL_BENCH OFF)

# The static libraries of scripts/web-deps come with CMake packages and no
# pkg-config files: the same target as on the other systems is made of them.
# SDL2_image's decodes JPEG and PNG with its built-in stb code, yet its
# package file asks for libjpeg and libpng all the same: empty stand-ins
# answer it.
add_library(JPEG::JPEG INTERFACE IMPORTED)
add_library(PNG::PNG INTERFACE IMPORTED)
# Taken from there only: emscripten's own SDL2 package would fetch its port.
foreach(package SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  find_package(${package} CONFIG REQUIRED PATHS ${SKORVEL_WEB_PREFIX}/lib/cmake
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endforeach()
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2_mixer::SDL2_mixer-static
  SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static SDL2::SDL2-static)

# clang does not know some of gcc's warnings asked for above.
add_compile_options(-Wno-unknown-warning-option)

# GLM is headers only: Debian's copy is taken alone, not the rest of the
# host's /usr/include.
file(COPY /usr/include/glm DESTINATION ${CMAKE_BINARY_DIR}/include)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/include)

# The recordings of the tunes (scripts/render-tunes) go beside the MIDI files.
set(SKORVEL_WEB_TUNES "" CACHE PATH "Folder of the tunes' recordings (.ogg) for the browser build")
set(SKORVEL_FONT_FILE /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf CACHE FILEPATH
  "The IPAGothic face shipped with the browser build")
if(NOT EXISTS ${SKORVEL_FONT_FILE})
  message(FATAL_ERROR "${SKORVEL_FONT_FILE} missing: install fonts-ipafont-gothic")
endif()
set(SKORVEL_FONT_LIBS "")

# The file system the page preloads: Data/ and the font at its top, where the
# game, starting in "/", finds both.
set(SKORVEL_WEB_DATA ${CMAKE_BINARY_DIR}/webdata)
file(GLOB web_data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Data/Graphic/*
  ${CMAKE_SOURCE_DIR}/Data/Sound/*)
set(web_tunes "")
if(SKORVEL_WEB_TUNES)
  file(GLOB web_tunes CONFIGURE_DEPENDS ${SKORVEL_WEB_TUNES}/*.ogg)
endif()
if(NOT web_tunes)
  message(WARNING "No recordings of the tunes (SKORVEL_WEB_TUNES): the browser build plays no music")
endif()
file(REMOVE_RECURSE ${SKORVEL_WEB_DATA})
file(COPY ${CMAKE_SOURCE_DIR}/Data/Graphic ${CMAKE_SOURCE_DIR}/Data/Sound
  DESTINATION ${SKORVEL_WEB_DATA}/Data)
if(web_tunes)
  file(COPY ${web_tunes} DESTINATION ${SKORVEL_WEB_DATA}/Data/Sound)
endif()
file(COPY ${SKORVEL_FONT_FILE} DESTINATION ${SKORVEL_WEB_DATA})

# The page's program: one thread fed by the browser's event loop. The game's
# main loop stays a loop; ASYNCIFY lets each frame's sleep give the thread
# back to the page. SDL's Web Audio code needs the two library functions
# named; EXIT_RUNTIME lets the page learn that the game has ended.
# (Read from a file: the names begin with '$', which no quoting carries
# through CMake, ninja and the shell alike.)
file(WRITE ${CMAKE_BINARY_DIR}/web-library-functions.txt "$autoResumeAudioContext\n$dynCall\n")
function(skorvel_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX .js)
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
    -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sINVOKE_RUN=1
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.txt
    --preload-file ${SKORVEL_WEB_DATA}@/)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_data_files} ${web_tunes}
    ${SKORVEL_FONT_FILE})
endfunction()

# A program for Node rather than a page: it reads the host's files by their
# own paths, and compiles its WebAssembly before it starts, as Node's fetch
# cannot load it.
find_program(SKORVEL_NODE node REQUIRED)
function(skorvel_node_program target)
  set_target_properties(${target} PROPERTIES SUFFIX .js)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
    -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
endfunction()
