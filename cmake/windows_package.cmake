# The Windows game as a player gets it, one folder that runs wherever it is
# put (the game finds Data\ and skorvel-gothic.ttf beside its program):
#   cpack --preset windows    (or cd build-win && cpack)
# makes dist/skorvel-blimet-<version>-win64.zip, whose one folder is
# skorvel-blimet-<version>, and dist/skorvel-blimet-<version>-setup.exe, the
# installer (silent with /S), from packaging/windows/NSIS.template.in.

install(TARGETS skorvel-blimet RUNTIME_DEPENDENCY_SET game_dlls RUNTIME DESTINATION .)
# Of the DLLs the game loads, the ones that come with the build (the
# cross-built libraries and the threads under std::thread, copied beside the
# programs by cmake/windows.cmake); every other one is Windows' own.
# CMake matches and looks up the names the game imports in lower case, as
# Windows does, but this file system tells cases apart: each DLL is found
# under its name in lower case in dll-names/, then given its own name back.
file(GLOB build_dlls RELATIVE ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/*.dll)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/dll-names)
set(shipped_dlls)
foreach(dll ${build_dlls})
  string(TOLOWER "${dll}" lower)
  file(CREATE_LINK ${CMAKE_BINARY_DIR}/${dll} ${CMAKE_BINARY_DIR}/dll-names/${lower} COPY_ON_ERROR)
  string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${lower}")
  list(APPEND shipped_dlls "^${pattern}$")
endforeach()
install(RUNTIME_DEPENDENCY_SET game_dlls
  PRE_INCLUDE_REGEXES ${shipped_dlls}
  PRE_EXCLUDE_REGEXES ".*"
  DIRECTORIES ${CMAKE_BINARY_DIR}/dll-names
  DESTINATION .)
foreach(dll ${build_dlls})
  string(TOLOWER "${dll}" lower)
  if(NOT lower STREQUAL dll)
    install(CODE "
      set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
      if(EXISTS \"\${folder}/${lower}\")
        file(RENAME \"\${folder}/${lower}\" \"\${folder}/${dll}\")
      endif()")
  endif()
endforeach()

install(FILES ${SKORVEL_CUT_FACE} DESTINATION .)
install(DIRECTORY Data/Graphic Data/Sound DESTINATION Data)
install(FILES ${RECORDINGS} DESTINATION Data/Sound)

# Notepad of old Windows shows a file with bare line feeds as one line.
configure_file(packaging/windows/README.txt.in ${CMAKE_BINARY_DIR}/packaging/README.txt @ONLY
  NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt DESTINATION .)

# The licences: the game's, its data's, and those of everything shipped with
# it: the libraries (not libebur128, linked by the tests alone), the
# mingw-w64 runtime, GLM and the font, with what the font's licence asks of
# the cut: where it comes from and how to go back to the original.
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES Data/LICENSE DESTINATION licenses RENAME Data.txt)
file(GLOB licensed RELATIVE ${SKORVEL_DEPS}/share/licenses
  ${SKORVEL_DEPS}/share/licenses/*/*)
foreach(file ${licensed})
  string(REPLACE "/" "-" name "${file}")
  if(NOT file MATCHES "^libebur128/")
    install(FILES ${SKORVEL_DEPS}/share/licenses/${file} DESTINATION licenses RENAME ${name})
  endif()
endforeach()
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright
  DESTINATION licenses RENAME mingw-w64-copyright.txt)
install(FILES /usr/share/doc/libglm-dev/copyright DESTINATION licenses RENAME GLM-copyright.txt)
install(FILES /usr/share/doc/fonts-ipafont-gothic/copyright
  DESTINATION licenses RENAME IPAGothic-copyright.txt)
file(GLOB font_readme /usr/share/doc/fonts-ipafont-gothic/Readme_IPAfont*.txt)
install(FILES ${font_readme} DESTINATION licenses RENAME IPAGothic-readme.txt)
install(FILES packaging/skorvel-gothic.txt DESTINATION licenses RENAME Skorvel-Gothic.txt)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME skorvel-blimet)
set(CPACK_PACKAGE_VENDOR "Skorvel Blimet maintainers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Skorvel Blimet")
set(CPACK_STRIP_FILES ON)
# Each package is copied into dist/ once made (cmake/dist.cmake);
# cpack's own working files stay in the build.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/dist.cmake)
set(CPACK_SKORVEL_DIST ${CMAKE_SOURCE_DIR}/dist)
# The file name and the zip's folder differ per generator:
# cmake/windows_cpack.cmake.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/windows_cpack.cmake)

# The installer: 64-bit like the game, into Program Files, with a Start-menu
# entry and an entry under Apps to uninstall it. CPack's own template asks
# for a Start-menu folder, offers to change PATH and writes the registry's
# 32-bit view; packaging/windows/NSIS.template.in is the game's own.
set(CPACK_MODULE_PATH ${CMAKE_SOURCE_DIR}/packaging/windows)
set(CPACK_NSIS_DISPLAY_NAME "Skorvel Blimet")
set(CPACK_NSIS_PACKAGE_NAME "Skorvel Blimet ${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Skorvel Blimet")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY SkorvelBlimet)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_UNINSTALL_NAME uninstall)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_MUI_ICON ${SKORVEL_ICO})
set(CPACK_NSIS_MUI_UNIICON ${SKORVEL_ICO})
set(CPACK_NSIS_INSTALLED_ICON_NAME skorvel-blimet.exe)
include(CPack)
