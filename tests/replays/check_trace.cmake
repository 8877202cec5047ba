# The trace of tour.skr and of flipped/tour.skr through one build, run by
# ctest as
#   cmake -DTRACE=<program;args> -DREPLAYS=DIR -DWORK=DIR -P check_trace.cmake
# Each must be the bytes of its .trace beside it, the same from every build,
# with '\n' line ends. Their part columns (all but the frame and its input)
# must first differ at frame 41, where flipped/tour.skr holds X for Z: in the
# action counters and in the screens (Z opens the title's main menu, X does
# nothing), and nowhere else.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(parts settings actions field piece hold-and-queue score screens camera generator)
foreach(name tour flipped/tour)
  string(REPLACE "/" "-" stem ${name})
  # Into a file, byte for byte: a CR would stay in it.
  execute_process(COMMAND ${TRACE} ${REPLAYS}/${name}.skr
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE status OUTPUT_FILE ${WORK}/${stem}.trace ERROR_VARIABLE err TIMEOUT 300)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: status ${status}: ${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    ${WORK}/${stem}.trace ${REPLAYS}/${name}.trace RESULT_VARIABLE differs)
  if(differs)
    file(STRINGS ${WORK}/${stem}.trace got)
    file(STRINGS ${REPLAYS}/${name}.trace want)
    list(LENGTH got got_lines)
    list(LENGTH want want_lines)
    set(first "")
    foreach(i RANGE ${want_lines})
      if(i LESS want_lines AND i LESS got_lines)
        list(GET got ${i} a)
        list(GET want ${i} b)
        if(NOT a STREQUAL b)
          set(first "line ${i}: '${a}', not '${b}'")
          break()
        endif()
      endif()
    endforeach()
    file(READ ${WORK}/${stem}.trace bytes HEX LIMIT 4096)
    if(bytes MATCHES "0d0a")
      set(first "${first} (it ends its lines with CR LF)")
    endif()
    message(FATAL_ERROR "${name}: the trace is not ${name}.trace's bytes "
      "(${got_lines} lines, not ${want_lines}): ${first}")
  endif()
  file(STRINGS ${WORK}/${stem}.trace ${stem})
endforeach()

# The first line whose part columns differ, and which of them do.
list(LENGTH flipped-tour lines)
math(EXPR last "${lines} - 1")
set(found "")
foreach(i RANGE ${last})
  list(GET tour ${i} a)
  list(GET flipped-tour ${i} b)
  string(REPLACE " " ";" a ${a})
  string(REPLACE " " ";" b ${b})
  set(differing "")
  foreach(column RANGE 2 10)
    list(GET a ${column} x)
    list(GET b ${column} y)
    if(NOT x STREQUAL y)
      math(EXPR part "${column} - 2")
      list(GET parts ${part} part)
      list(APPEND differing ${part})
    endif()
  endforeach()
  if(differing)
    list(GET a 0 frame)
    set(found "frame ${frame}: ${differing}")
    break()
  endif()
endforeach()
if(NOT found STREQUAL "frame 41: actions;screens")
  message(FATAL_ERROR "the part columns of the two traces first differ at '${found}', "
    "not at 'frame 41: actions;screens'")
endif()
message(STATUS "tour.skr and flipped/tour.skr: the parts first differ at ${found}")
