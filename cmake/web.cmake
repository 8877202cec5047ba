# What the browser build does differently, included from CMakeLists.txt when
# building with cmake/emscripten.cmake: the game alone (no tests, tools or
# benchmarks, which need the host), the cut face and the title's pictures in
# the program, the rest of its data fetched by the page after the title's
# first frame, its tunes from recordings.
set(SKORVEL_TESTS OFF)
set(SKORVEL_TOOLS OFF)
set(SKORVEL_BENCH OFF)

# The static libraries of scripts/cross-deps come with CMake packages and no
# pkg-config files: the same target as on the other systems is made of them.
# SDL2_image's decodes JPEG and PNG with its built-in stb code, yet its
# package file asks for libjpeg and libpng all the same: empty stand-ins
# answer it.
add_library(JPEG::JPEG INTERFACE IMPORTED)
add_library(PNG::PNG INTERFACE IMPORTED)
# What was found in another build of the libraries beside this one (their
# recipe changed since) is looked for again, here.
get_filename_component(web_deps_cache ${SKORVEL_DEPS} DIRECTORY)
get_cmake_property(cached CACHE_VARIABLES)
foreach(name ${cached})
  get_property(value CACHE ${name} PROPERTY VALUE)
  string(FIND "${value}" "${web_deps_cache}/deps-" other)
  string(FIND "${value}" "${SKORVEL_DEPS}" this)
  if(other GREATER_EQUAL 0 AND this LESS 0)
    unset(${name} CACHE)
  endif()
endforeach()
# Taken from there only: emscripten's own SDL2 package would fetch its port.
foreach(package SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  find_package(${package} CONFIG REQUIRED PATHS ${SKORVEL_DEPS}/lib/cmake
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endforeach()
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2_mixer::SDL2_mixer-static
  SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static SDL2::SDL2-static)

# clang does not know some of gcc's warnings asked for above.
add_compile_options(-Wno-unknown-warning-option)

# The libraries are built for size (scripts/deps/web.sh); the game's own code at
# -O2, which measured smaller than -Os once instrumented for the sleeps, and
# cheaper: at -Os, GLM's vector operators and the sound's limiter stay
# calls, 0.2 to 0.4 ms more a frame in play (docs/performance.md).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# GLM is headers only: Debian's copy is taken alone, not the rest of the
# host's /usr/include.
file(COPY /usr/include/glm DESTINATION ${CMAKE_BINARY_DIR}/include)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/include)

# No fontconfig in a browser: the cut face (cmake/cut_face.cmake) is at the
# top of the program's file system, where SDL's base path points.
set(SKORVEL_FONT_LIBS "")

# The page comes over the network, so it carries at first only what the
# title's first frame needs: the cut face and the title's two pictures go
# into the program itself (--embed-file), a few dozen kB. Everything else
# (the effects, the other pictures, the tunes' recordings) is put beside the
# page (cmake/web_package.cmake), and the page fetches it once that frame is
# on the screen (packaging/web/later.js), in the order of web_later_first
# and then the rest: what the title's menus play and show, then the title
# tune, then what a game needs, then the rest. A file on its way draws or
# sounds nothing until it is in (platform/sdl/arrivals.cpp).
set(web_title_files Data/Graphic/bg02.jpg Data/Graphic/pieceT.png)
set(web_later_first
  Data/Sound/pikoon.wav Data/Sound/decide.wav Data/Sound/cursor.wav Data/Sound/cancel.wav
  Data/Graphic/cursor.png
  Data/Sound/fantasy01.ogg
  Data/Sound/start.wav Data/Graphic/bg01.jpg Data/Graphic/cameraIcon.jpg Data/Sound/fantasy04.ogg
  Data/Sound/po2.wav Data/Sound/gasa.wav Data/Sound/bachi.wav Data/Sound/chu1.wav)
file(GLOB web_data_files RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/Data/Graphic/* ${CMAKE_SOURCE_DIR}/Data/Sound/*.wav)
file(GLOB web_tunes RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Data/Sound/*.mid)
list(TRANSFORM web_tunes REPLACE "\\.mid$" ".ogg")
set(SKORVEL_WEB_LATER ${web_data_files} ${web_tunes})
list(REMOVE_ITEM SKORVEL_WEB_LATER ${web_title_files})
list(SORT SKORVEL_WEB_LATER)
set(web_later_order "")
foreach(path ${web_later_first} ${SKORVEL_WEB_LATER})
  if(path IN_LIST SKORVEL_WEB_LATER AND NOT path IN_LIST web_later_order)
    list(APPEND web_later_order ${path})
  endif()
endforeach()
list(JOIN web_later_order "\",\n  \"" web_later_js)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/web-later-files.js CONTENT
  "// The files the page fetches after the title's first frame, in order (cmake/web.cmake).\nModule['skorvelLaterFiles'] = [\n  \"${web_later_js}\",\n];\n")

# The page's program: one thread fed by the browser's event loop. The game's
# main loop stays a loop; ASYNCIFY lets each frame's sleep give the thread
# back to the page. ASYNCIFY instruments every function, and every call in
# it, that can be on the stack during a sleep. Counting every call through a
# pointer as one that might lead to a sleep, it would instrument nearly all
# of SDL and freetype, whose drivers, renderers and streams are all called
# through pointers (a third of the program, 100 kB gzipped); so calls
# through pointers are not counted, except in the functions named in
# web-asyncify-add.txt: all of the game's and its platform's (every C++
# function: the frame loop calls the screens from a table, the menus their
# items, the pacer its hooks), and SDL's present, which reaches the video
# driver's framebuffer update, where SDL gives the page a turn, through the
# renderer's pointer and the driver's (SW_RenderPresent, and SDL_Render* and
# SDL_Update*, which hold them where the optimiser has not inlined them).
# A call missing there stops the page with "unreachable" at the first sleep
# under it: for the present, at once. SDL's own web audio code needs the two
# library functions named; EXIT_RUNTIME lets the page learn that the game
# has ended.
# (Read from a file: the names begin with '$', which no quoting carries
# through CMake, ninja and the shell alike.)
file(WRITE ${CMAKE_BINARY_DIR}/web-library-functions.txt "$autoResumeAudioContext\n$dynCall\n")
file(WRITE ${CMAKE_BINARY_DIR}/web-asyncify-add.txt
  "main\n*(*)*\nSDL_Render*\nSDL_Update*\nSW_RenderPresent\n")
# The face's licence asks that a player can go back to the original: given
# here, the original goes in place of the cut, under its own name, which the
# text layer takes first (packaging/skorvel-gothic.txt).
set(SKORVEL_WEB_FACE "" CACHE FILEPATH "The original face to carry in place of the cut, if any")
function(skorvel_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX .js)
  # Each option with its argument: CMake would merge repeated words.
  if(SKORVEL_WEB_FACE)
    set(face ${SKORVEL_WEB_FACE})
    set(embedded "SHELL:--embed-file ${SKORVEL_WEB_FACE}@/ipag.ttf")
  else()
    set(face ${SKORVEL_CUT_FACE})
    set(embedded "SHELL:--embed-file ${SKORVEL_CUT_FACE}@/skorvel-gothic.ttf")
  endif()
  foreach(path ${web_title_files})
    list(APPEND embedded "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/${path}@/${path}")
  endforeach()
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_ADD=@${CMAKE_BINARY_DIR}/web-asyncify-add.txt
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
    -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sINVOKE_RUN=1
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.txt
    "SHELL:--pre-js ${CMAKE_BINARY_DIR}/web-later-files.js"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/packaging/web/later.js"
    ${embedded})
  list(TRANSFORM web_title_files PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE title_sources)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${title_sources}
    ${face} ${CMAKE_BINARY_DIR}/web-later-files.js
    ${CMAKE_SOURCE_DIR}/packaging/web/later.js)
  add_dependencies(${target} cut-face)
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
