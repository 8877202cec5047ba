# The Windows build's tests under Wine (tests/windows/wine.sh runs every
# Windows program ctest starts):
#   cmake --build --preset windows && ctest --preset windows
# Each GoogleTest test is a ctest test, listed by the program itself under
# Wine when ctest starts; then the packages are made and the game is played
# from the zip and from the installer, and the title tune's loudness is held
# against the Linux build's live synthesizer.

# Left out under Wine, each with its reason:
set(WINE_EXCLUDED
  # It removes its own working directory, which Windows forbids; the program
  # path it checks against is read from /proc. SystemPaths.* covers the
  # Windows side of the same functions.
  DataRoot.ProgramStartSearchesFromTheWorkingDirectoryAndTheProgram
  # A full disk (/dev/full) and a file-size limit (setrlimit, SIGXFSZ), which
  # Windows has neither of.
  Recording.AWriteThatFailsIsSaidOnceAndTheWholeBlocksStayReadable
  # SDL2_mixer's own MIDI loader with a soundfont from /usr/share/sounds: the
  # Windows SDL2_mixer is built without MIDI, the tunes sound otherwise there.
  DataFiles.TunesAreCleanLoopsOfHalfAMinuteToAMinuteAndAHalf
  # They record through SDL's disk audio driver, which can only run in real
  # time here (SDL reads the file's name and the driver's delay through one
  # shared buffer on Windows), and together they take well over ten minutes
  # of audio. The title tune's loudness below takes the same path through
  # the mixer, with the Windows music backend and its recordings.
  EveryTune/Mix.*
  DiskMix.*
  # It writes tunes of its own, whose recordings the recorder, a Linux
  # program, makes beside them: on Windows there is none to make them.
  Sound.MusicPlaysAndTuneChangesAreCheap
  # It breaks each file of a copy of Data/ that has no recordings in it.
  BadData.EveryFileBrokenInTurnLoadsAsInvalidOrPlaysWithoutHarm
  # A live synthesizer with a soundfont of the player's choice, which the
  # Windows build does not have: its tunes were recorded with one.
  Played.*)
list(JOIN WINE_EXCLUDED ":" wine_filter)

# One Wine session for every test that runs a Windows program: each test
# then pays for its own program only, not for Wine's server and system
# processes as well.
set(wine_session ${CMAKE_BINARY_DIR}/wine-session)
add_test(NAME wine.session COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --session-start ${wine_session})
set_tests_properties(wine.session PROPERTIES LABELS wine TIMEOUT 300
  FIXTURES_SETUP wine_session)
add_test(NAME wine.session.end COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --session-end ${wine_session})
set_tests_properties(wine.session.end PROPERTIES LABELS wine FIXTURES_CLEANUP wine_session)

# A run passes on GoogleTest's own line for one passed test, and fails on
# wine.sh's line for a crash or a status other than 0, which can come after
# that line (in the destructors of statics, in SDL_Quit) and which a crash
# under Wine's debugger gives as 0.
foreach(program skorvel-tests skorvel-sdl-tests)
  gtest_discover_tests(${program}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 180
    TEST_FILTER -${wine_filter}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES LABELS wine TIMEOUT 600 FIXTURES_REQUIRED wine_session
      PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\."
      FAIL_REGULAR_EXPRESSION "wine\\.sh: [^ ]+ (crashed under Wine|ended with status)"
      # One value each: a list would be split on its way through discovery.
      ENVIRONMENT SDL_VIDEODRIVER=dummy
      ENVIRONMENT_MODIFICATION SDL_AUDIODRIVER=set:dummy)
endforeach()

# The title tune from its recording under Wine, as loud as the Linux build's
# live synthesizer plays it (within 2 LU).
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/tune-loudness-wine
  CONTENT "#!/bin/sh\nexec \"${CMAKE_CROSSCOMPILING_EMULATOR}\" \"$<TARGET_FILE:skorvel-tune-loudness-stream>\" \"$@\"\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
add_test(NAME music.loudness_against_linux
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/music/loudness_match.sh
    ${SKORVEL_HOST_METER} ${CMAKE_SOURCE_DIR}/Data/Sound/fantasy01.mid
    ${CMAKE_BINARY_DIR}/tune-loudness-wine ${RECORDED_DATA}/Sound/fantasy01.mid)
set_tests_properties(music.loudness_against_linux PROPERTIES LABELS wine TIMEOUT 900
  FIXTURES_REQUIRED wine_session
  ENVIRONMENT "SDL_SOUNDFONTS=/usr/share/sounds/sf2/TimGM6mb.sf2")

# The zip and the installer, made by cpack into dist/ for the test after it.
add_test(NAME package.windows
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
set_tests_properties(package.windows PROPERTIES LABELS package TIMEOUT 600
  FIXTURES_SETUP windows_packages)

# The packaged game under Wine on Xvfb: unzipped, then installed and
# uninstalled silently. Alone, with a Wine session of its own: after the
# tests' session has ended.
set(dist ${CMAKE_SOURCE_DIR}/dist/skorvel-blimet-${PROJECT_VERSION})
add_test(NAME e2e.windows
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --host
    bash ${CMAKE_SOURCE_DIR}/tests/windows/e2e.sh ${dist}-win64.zip ${dist}-setup.exe)
set_tests_properties(e2e.windows PROPERTIES LABELS e2e TIMEOUT 900 RUN_SERIAL TRUE
  FIXTURES_REQUIRED windows_packages DEPENDS wine.session.end
  ENVIRONMENT "SHOTS_DIR=${CMAKE_BINARY_DIR}/screenshots")

# A recorded game of the Windows program killed with SIGKILL in play under
# Wine on Xvfb: its recording verifies cut short, to within a second of play
# of the kill. Alone, after the tests' session has ended.
add_test(NAME e2e.windows.killed
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --host
    bash ${CMAKE_SOURCE_DIR}/tests/e2e/killed.sh --wine $<TARGET_FILE:skorvel-blimet>
      ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e.windows.killed PROPERTIES LABELS e2e TIMEOUT 600 RUN_SERIAL TRUE
  DEPENDS wine.session.end)

# A key on the display in the frame that reads it, and a present into the
# window start-up settles on as quick as into a fresh one
# (tests/sdl/key_frame_test.cpp): the Windows game's window under Wine on
# Xvfb, as e2e.windows has it, after
# the tests' session has ended. Wine's status is not to be trusted: the run
# passes on GoogleTest's line.
add_test(NAME e2e.key_frame
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --host
    bash ${CMAKE_SOURCE_DIR}/tests/sdl/key_frame.sh --wine $<TARGET_FILE:skorvel-key-frame-test>)
set_tests_properties(e2e.key_frame PROPERTIES LABELS e2e TIMEOUT 600 RUN_SERIAL TRUE
  DEPENDS wine.session.end
  PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 2 tests\\."
  FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]|wine: Unhandled")

# The recordings of tests/replays through the Windows program's verifier:
# the same line and status as on Linux and in Node (the runner passes the
# program's status on, and fails a crash whatever status Wine gives it).
include(cmake/replay_tests.cmake)
set(SKORVEL_REPLAY_PROPERTIES FIXTURES_REQUIRED wine_session)
skorvel_replay_tests(wine.replay ON ${CMAKE_CROSSCOMPILING_EMULATOR}
  $<TARGET_FILE:skorvel-blimet> --verify)
# The trace's bytes as the program wrote them, CRs and all.
skorvel_trace_test(wine.replay.trace ${CMAKE_CROSSCOMPILING_EMULATOR} --raw
  $<TARGET_FILE:skorvel-blimet> --trace)
