# What the browser build does differently, included from CMakeLists.txt when
# building with cmake/emscripten.cmake: the game alone (no tests, tools or
# benchmarks, which need the host), its data and font preloaded with the page,
# its tunes from recordings.
set(SKORVEL_TESTS OFF)
set(SKORVEL_TOOLS OFF)
set(SKORVEL_BENCH OFF)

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
function(skorvel_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX .js)
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
    -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sINVOKE_RUN=1
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]"
    "-sEXPORTED_RUNTIME_METHODS=[]"
    --preload-file ${SKORVEL_WEB_DATA}@/)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_data_files} ${web_tunes}
    ${SKORVEL_FONT_FILE})
endfunction()
