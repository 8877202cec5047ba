# Installation in the usual Linux layout, and the Debian package made from it:
#   cmake --install build --prefix P      (P defaults to /usr/local)
#   cd build && cpack -G DEB              (skorvel-blimet_<version>_<arch>.deb)

set(SKORVEL_HOMEPAGE "https://skorvelblimet.example.org" CACHE STRING
  "The project's web address: the home page and the screenshot addresses of the desktop metadata")
set(SKORVEL_APPSTREAM_ID "org.example.skorvelblimet.skorvelblimet" CACHE STRING
  "The desktop metadata's component id, the reverse of a domain the project owns, in lower case")

configure_file(packaging/skorvel-blimet.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/skorvel-blimet.metainfo.xml @ONLY)
configure_file(packaging/skorvel-blimet.6.in ${CMAKE_BINARY_DIR}/packaging/skorvel-blimet.6 @ONLY)

# The game looks for its data at ../share/skorvel-blimet/Data from the folder
# of its own binary (app/data_root.h): these two destinations go together.
install(TARGETS skorvel-blimet RUNTIME DESTINATION bin)
install(DIRECTORY Data/Graphic Data/Sound DESTINATION share/skorvel-blimet/Data)
install(FILES packaging/skorvel-blimet.desktop DESTINATION share/applications)
install(DIRECTORY packaging/icons/ DESTINATION share/icons/hicolor)
install(FILES ${CMAKE_BINARY_DIR}/packaging/skorvel-blimet.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/packaging/skorvel-blimet.6 DESTINATION share/man/man6)
install(FILES LICENSE DESTINATION share/doc/skorvel-blimet)
install(FILES Data/LICENSE DESTINATION share/doc/skorvel-blimet RENAME LICENSE.Data)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skorvel-blimet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT
  "Skorvel Blimet maintainers <maintainers@users.noreply.c-seed-ae5c1616.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "block-stacking puzzle game in a 3D well")
set(CPACK_PACKAGE_DESCRIPTION [[
Pieces of four cells in seven kinds fall into a well ten cells wide and
twenty tall, drawn as shaded cubes in a perspective 3D view whose camera
can follow the piece. Fill a row to clear it; four rows at once build a
chain that pays a bonus on every clear after it. With a hold slot, three
previews, a ghost piece, music and sound; played with the keyboard or a
game pad.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SKORVEL_HOMEPAGE})
# The libraries come from the binary; the soundfont and the font are files
# the game opens by itself, which dpkg-shlibdeps cannot see. The soundfont
# packages are the ones whose files the music player looks for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont | fluid-soundfont-gm, fonts-ipafont-gothic")
# On Wayland the window's title bar is drawn by a libdecor plugin; without
# one SDL falls back on a window with no decorations at all.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
# The Debian shape of the staged tree: cmake/debian_package.cmake.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debian_package.cmake)
set(CPACK_SKORVEL_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_SKORVEL_OBJCOPY ${CMAKE_OBJCOPY})
include(CPack)

if(SKORVEL_TESTS)
  add_test(NAME install.command_line
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/command_line.sh $<TARGET_FILE:skorvel-blimet>
      ${PROJECT_VERSION})
  add_test(NAME install.layout
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/layout.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  # The one-line reasons on stderr, each from the real program on SDL's dummy
  # window.
  add_test(NAME install.messages
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/messages.sh $<TARGET_FILE:skorvel-blimet>)
  set_tests_properties(install.messages PROPERTIES TIMEOUT 120)
  set_tests_properties(install.command_line install.layout install.messages PROPERTIES
    LABELS install)
  # A sanitizer build is never shipped, so only the normal build is packaged.
  if(NOT SKORVEL_SANITIZE)
    add_test(NAME install.package
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/package.sh ${CMAKE_BINARY_DIR}
        ${PROJECT_VERSION})
    set_tests_properties(install.package PROPERTIES LABELS install SKIP_RETURN_CODE 77
      TIMEOUT 300)
  endif()
endif()
