# Puts the page together in SITE, as a static server holds it (run by the
# browser build at build time, cmake/web_package.cmake):
#   cmake -DSITE=... -DSOURCE=... -DPROGRAM=.../skorvel-blimet.js
#     -DRECORDED=.../recorded -DLATER="Data/...;..." -DVERSION=... -P web_site.cmake
# Beside each file that gzip makes a tenth smaller or more, its gzipped copy,
# for hosts that serve it in place of the file to a browser that takes gzip
# (nginx's gzip_static, Caddy's precompressed); the others ignore it.
file(REMOVE_RECURSE ${SITE})
get_filename_component(build ${PROGRAM} DIRECTORY)
file(COPY ${build}/skorvel-blimet.js ${build}/skorvel-blimet.wasm
  ${SOURCE}/packaging/web/recordings.js DESTINATION ${SITE})
file(COPY_FILE ${SOURCE}/packaging/icons/64x64/apps/skorvel-blimet.png ${SITE}/icon.png)
# The page's loading bar counts the bytes the title waits for.
file(SIZE ${SITE}/skorvel-blimet.js SCRIPT_BYTES)
file(SIZE ${SITE}/skorvel-blimet.wasm WASM_BYTES)
configure_file(${SOURCE}/packaging/web/index.html ${SITE}/index.html @ONLY)
foreach(path ${LATER})
  if(path MATCHES "\\.ogg$")
    set(from ${RECORDED}/${path})
  else()
    set(from ${SOURCE}/${path})
  endif()
  get_filename_component(folder ${SITE}/${path} DIRECTORY)
  file(COPY ${from} DESTINATION ${folder})
endforeach()

# The program's copy is kept whatever it saves: the page asks for it by name
# (packaging/web/index.html).
file(GLOB_RECURSE compressible ${SITE}/*.js ${SITE}/*.wasm ${SITE}/*.wav ${SITE}/*.html)
foreach(file ${compressible})
  execute_process(COMMAND gzip -9 -n -k -f ${file} COMMAND_ERROR_IS_FATAL ANY)
  file(SIZE ${file} plain)
  file(SIZE ${file}.gz packed)
  math(EXPR limit "${plain} * 9 / 10")
  file(RELATIVE_PATH name ${SITE} ${file})
  if(packed GREATER limit AND NOT name STREQUAL "skorvel-blimet.wasm")
    file(REMOVE ${file}.gz)
  endif()
  if(name MATCHES "^(skorvel-blimet\\.(js|wasm)|index\\.html)$")
    message(STATUS "web: ${name}: ${plain} bytes, ${packed} gzipped")
  endif()
endforeach()
