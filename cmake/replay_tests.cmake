# The recordings of tests/replays, each played through a build's verifier by
# ctest: the same line from every build for the same file. A recording's
# .expected holds the line; an empty one means the file cannot be used.
#   skorvel_replay_tests(PREFIX STATUS_TRUSTED VERIFY...)
# with SKORVEL_REPLAY_PROPERTIES set to further test properties, if any.
file(GLOB SKORVEL_REPLAYS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/replays/*.skr ${CMAKE_SOURCE_DIR}/tests/replays/*/*.skr)
function(skorvel_replay_tests prefix trusted)
  set(verify ${ARGN})
  foreach(recording ${SKORVEL_REPLAYS} ${CMAKE_SOURCE_DIR}/tests/replays/damaged)
    string(REGEX REPLACE "\\.skr$" "" stem ${recording})
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR}/tests/replays ${stem})
    string(REPLACE "/" "." name ${name})
    if(EXISTS ${stem}.expected)
      file(READ ${stem}.expected line)
    else()
      set(line "")
    endif()
    set(status "")
    if(trusted)
      if(line MATCHES "; matches")
        set(status -DSTATUS=0)
      elseif(line MATCHES "; differs (at frame|between frames) ")
        set(status -DSTATUS=1)
      else()
        set(status -DSTATUS=2)
      endif()
    endif()
    if(NOT EXISTS ${stem}.expected)
      # A folder, or a damaged file: nothing on stdout.
      set(expected ${CMAKE_SOURCE_DIR}/tests/replays/damaged/none.expected)
    else()
      set(expected ${stem}.expected)
    endif()
    add_test(NAME ${prefix}.${name}
      COMMAND ${CMAKE_COMMAND} "-DVERIFY=${verify}" -DRECORDING=${recording}
        -DEXPECTED=${expected} ${status} -DWORK=${CMAKE_BINARY_DIR}/replay-work/${name}
        -P ${CMAKE_SOURCE_DIR}/tests/replays/check_verify.cmake)
    set_tests_properties(${prefix}.${name} PROPERTIES LABELS replay TIMEOUT 180
      ${SKORVEL_REPLAY_PROPERTIES})
  endforeach()
endfunction()

# The traces of tour.skr and flipped/tour.skr through a build, each the same
# bytes as its .trace in tests/replays, and where the two part
# (check_trace.cmake):
#   skorvel_trace_test(NAME TRACE...)
function(skorvel_trace_test name)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} "-DTRACE=${ARGN}" -DREPLAYS=${CMAKE_SOURCE_DIR}/tests/replays
      -DWORK=${CMAKE_BINARY_DIR}/replay-work/${name}
      -P ${CMAKE_SOURCE_DIR}/tests/replays/check_trace.cmake)
  set_tests_properties(${name} PROPERTIES LABELS replay TIMEOUT 600
    ${SKORVEL_REPLAY_PROPERTIES})
endfunction()
