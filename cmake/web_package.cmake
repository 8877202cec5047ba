# The browser build's package and its test, included from CMakeLists.txt:
#   cpack --preset web   dist/skorvel-blimet-<version>-web.zip, one folder
#                        of static files to put on any web server
# The page is put together in site/ at build time (cmake/web_site.cmake),
# again whenever the program, the page or a file of Data/ it carries changes.
set(web_site ${CMAKE_BINARY_DIR}/site)
list(TRANSFORM SKORVEL_WEB_LATER REPLACE "^(.*\\.ogg)$" "${CMAKE_BINARY_DIR}/recorded/\\1"
  OUTPUT_VARIABLE web_later_inputs)
list(TRANSFORM web_later_inputs REPLACE "^(Data/.*)$" "${CMAKE_SOURCE_DIR}/\\1")
add_custom_command(OUTPUT ${web_site}/index.html
  COMMAND ${CMAKE_COMMAND} -DSITE=${web_site} -DSOURCE=${CMAKE_SOURCE_DIR}
    -DPROGRAM=$<TARGET_FILE:skorvel-blimet> -DRECORDED=${CMAKE_BINARY_DIR}/recorded
    "-DLATER=${SKORVEL_WEB_LATER}" -DVERSION=${PROJECT_VERSION}
    -P ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  DEPENDS skorvel-blimet ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake ${web_later_inputs}
    ${CMAKE_SOURCE_DIR}/packaging/web/index.html ${CMAKE_SOURCE_DIR}/packaging/web/recordings.js
    ${CMAKE_SOURCE_DIR}/packaging/icons/64x64/apps/skorvel-blimet.png
  COMMENT "Putting the page together in site/" VERBATIM)
add_custom_target(web-site ALL DEPENDS ${web_site}/index.html)

install(DIRECTORY ${web_site}/ DESTINATION .)
# The licences: the game's, its data's, and those of everything in the
# program: the libraries, GLM, emscripten's runtime and the font, with what
# the font's licence asks of the cut.
install(FILES LICENSE DESTINATION licenses RENAME LICENSE.txt)
install(FILES Data/LICENSE DESTINATION licenses RENAME Data.txt)
file(GLOB licensed RELATIVE ${SKORVEL_DEPS}/share/licenses ${SKORVEL_DEPS}/share/licenses/*/*)
foreach(file ${licensed})
  string(REPLACE "/" "-" name "${file}")
  install(FILES ${SKORVEL_DEPS}/share/licenses/${file} DESTINATION licenses RENAME ${name})
endforeach()
install(FILES /usr/share/doc/fonts-ipafont-gothic/copyright
  DESTINATION licenses RENAME IPAGothic-copyright.txt)
file(GLOB font_readme /usr/share/doc/fonts-ipafont-gothic/Readme_IPAfont*.txt)
install(FILES ${font_readme} DESTINATION licenses RENAME IPAGothic-readme.txt)
install(FILES packaging/skorvel-gothic.txt DESTINATION licenses RENAME Skorvel-Gothic.txt)
install(FILES /usr/share/doc/libglm-dev/copyright DESTINATION licenses RENAME GLM-copyright.txt)
install(FILES /usr/share/doc/emscripten/copyright
  DESTINATION licenses RENAME emscripten-copyright.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME skorvel-blimet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME skorvel-blimet-${PROJECT_VERSION}-web)
set(web_zip ${CMAKE_BINARY_DIR}/package/${CPACK_PACKAGE_FILE_NAME}.zip)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/dist.cmake)
set(CPACK_SKORVEL_DIST ${CMAKE_SOURCE_DIR}/dist)
include(CPack)

# The browser tests: the zip made by cpack, unzipped and served by Python's
# plain static server as a visitor's server would hold it, played in a
# headless Chromium against the Linux build beside this one (web.play), and
# loaded over an emulated link from that server and from two compressing
# hosts of the test's own, its times held against the link's floor
# (web.link; status 77, a skip, where the browser cannot emulate a link).
add_test(NAME package.web COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
set_tests_properties(package.web PROPERTIES LABELS package TIMEOUT 600 FIXTURES_SETUP web_package)
find_program(SKORVEL_NPM npm REQUIRED)
add_test(NAME web.node_modules
  COMMAND ${CMAKE_COMMAND} -E env PUPPETEER_SKIP_DOWNLOAD=1
    ${SKORVEL_NPM} ci --no-audit --no-fund --loglevel=error
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
set_tests_properties(web.node_modules PROPERTIES LABELS web TIMEOUT 600 FIXTURES_SETUP web_node)
set(web_served ${CMAKE_BINARY_DIR}/served)
add_test(NAME web.serve COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/serve.sh start ${web_zip} ${web_served})
set_tests_properties(web.serve PROPERTIES LABELS web TIMEOUT 60
  FIXTURES_SETUP web_server FIXTURES_REQUIRED web_package)
add_test(NAME web.serve.end COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/serve.sh stop ${web_served})
set_tests_properties(web.serve.end PROPERTIES LABELS web FIXTURES_CLEANUP web_server)
add_test(NAME web.link
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/serve.sh run ${web_served}
    ${SKORVEL_NODE} ${CMAKE_SOURCE_DIR}/tests/web/over_link.mjs)
set_tests_properties(web.link PROPERTIES LABELS web TIMEOUT 600 RUN_SERIAL TRUE
  SKIP_RETURN_CODE 77 FIXTURES_REQUIRED "web_server;web_node")
add_test(NAME web.play
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/serve.sh run ${web_served}
    ${SKORVEL_NODE} ${CMAKE_SOURCE_DIR}/tests/web/play.mjs)
set_tests_properties(web.play PROPERTIES LABELS web TIMEOUT 900 RUN_SERIAL TRUE
  FIXTURES_REQUIRED "web_server;web_node"
  ENVIRONMENT "SKORVEL_LINUX_GAME=${SKORVEL_HOST_BUILD}/skorvel-blimet;SKORVEL_TUNE_LOUDNESS=${SKORVEL_HOST_METER};SKORVEL_RAW_LOUDNESS=${SKORVEL_HOST_BUILD}/skorvel-raw-loudness")
