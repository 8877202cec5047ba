# One recording through one build's verifier, run by ctest as
#   cmake -DVERIFY=<program;args> -DRECORDING=FILE -DEXPECTED=FILE
#         [-DSTATUS=N] [-DWORK=DIR] -P check_verify.cmake
# The verifier's line must be EXPECTED's exactly, on every build alike. With
# STATUS, the exit status must be it (Wine's are not to be trusted); a
# recording that cannot be used must say why in one line on stderr.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# From an empty folder: the verifier needs no data.
execute_process(COMMAND ${VERIFY} ${RECORDING}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
file(READ ${EXPECTED} want)
string(STRIP "${want}" want)
string(STRIP "${out}" got)
string(STRIP "${err}" err)
# Under Wine, the runner says on a line of its own which status the program
# ended with.
string(REGEX REPLACE "\nwine\\.sh: [^\n]* ended with status [0-9]+$" "" err "${err}")
if(NOT got STREQUAL want)
  message(FATAL_ERROR "the verifier printed\n  '${got}'\nnot\n  '${want}'\nstderr: ${err}")
endif()
if(DEFINED STATUS AND NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, not ${STATUS}; stderr: ${err}")
endif()
if(want STREQUAL "")
  string(REGEX MATCHALL "\n" breaks "${err}")
  if(NOT err MATCHES "^skorvel-blimet: cannot use the recording .+: .+" OR breaks)
    message(FATAL_ERROR "not one line on stderr saying why: '${err}'")
  endif()
endif()
message(STATUS "${RECORDING}: ${got}${err}")
