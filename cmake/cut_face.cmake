# The face the Windows and browser builds ship: IPAGothic cut down to the
# characters of the game's texts by tools/cut_font.py (6.2 MB down to about
# 25 kB), under a name of its own, as the IPA Font License asks of a derived
# font. Made by the build, again whenever a file of the game changes, so a
# new text can never miss its glyphs; the Linux builds make it too, for the
# test that holds it against every text of the game (tests/sdl/cut_face_test.cpp),
# but play with the system's whole face through fontconfig.
#
# Sets SKORVEL_CUT_FACE to the cut's path, and the target cut-face; leaves
# both unset on Linux when fontTools is missing.
set(SKORVEL_FONT_FILE /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf CACHE FILEPATH
  "The face the cut is made from: IPAGothic (fonts-ipafont-gothic)")
# Debian's Python, which has Debian's fontTools, before any other on the path.
find_program(SKORVEL_FONT_PYTHON python3 HINTS /usr/bin NO_CMAKE_FIND_ROOT_PATH)
set(cut_face_missing "")
if(NOT EXISTS ${SKORVEL_FONT_FILE})
  set(cut_face_missing "${SKORVEL_FONT_FILE} (fonts-ipafont-gothic)")
elseif(SKORVEL_FONT_PYTHON)
  execute_process(COMMAND ${SKORVEL_FONT_PYTHON} -c "import fontTools.subset"
    RESULT_VARIABLE no_fonttools OUTPUT_QUIET ERROR_QUIET)
  if(NOT no_fonttools EQUAL 0)
    set(cut_face_missing "fontTools for ${SKORVEL_FONT_PYTHON} (fonttools)")
  endif()
else()
  set(cut_face_missing "python3 (fonttools)")
endif()
if(cut_face_missing)
  if(WIN32 OR EMSCRIPTEN)
    message(FATAL_ERROR "The face this build ships is cut from IPAGothic: ${cut_face_missing} missing")
  endif()
  message(STATUS "No cut face, nor its test: ${cut_face_missing} missing")
  return()
endif()

set(SKORVEL_CUT_FACE ${CMAKE_BINARY_DIR}/skorvel-gothic.ttf)
file(GLOB_RECURSE cut_face_texts CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h
  ${CMAKE_SOURCE_DIR}/state/*.cpp ${CMAKE_SOURCE_DIR}/state/*.h
  ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/game/*.h
  ${CMAKE_SOURCE_DIR}/render/*.cpp ${CMAKE_SOURCE_DIR}/render/*.h
  ${CMAKE_SOURCE_DIR}/screens/*.cpp ${CMAKE_SOURCE_DIR}/screens/*.h)
add_custom_command(OUTPUT ${SKORVEL_CUT_FACE}
  COMMAND ${SKORVEL_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/cut_font.py ${SKORVEL_FONT_FILE}
    ${SKORVEL_CUT_FACE} ${cut_face_texts}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/cut_font.py ${SKORVEL_FONT_FILE} ${cut_face_texts}
  COMMENT "Cutting the face down to the game's characters"
  VERBATIM)
add_custom_target(cut-face ALL DEPENDS ${SKORVEL_CUT_FACE})
