# Run by cpack on the staged tree, before the Debian package is made of it:
# gives the installed layout the shape Debian asks of a package. The game in
# /usr/games (it finds its data through the folder above its own, so
# /usr/share/skorvel-blimet/Data still holds), the manual page and the
# changelog compressed as dh_compress would, the licences in one
# machine-readable copyright file, and the binary without the compiler's
# .comment, as dh_strip leaves it.
set(root "${CPACK_TEMPORARY_DIRECTORY}/usr")
set(doc "${root}/share/doc/skorvel-blimet")

file(MAKE_DIRECTORY "${root}/games")
file(RENAME "${root}/bin/skorvel-blimet" "${root}/games/skorvel-blimet")
file(REMOVE_RECURSE "${root}/bin")
execute_process(
  COMMAND "${CPACK_SKORVEL_OBJCOPY}" --remove-section=.comment "${root}/games/skorvel-blimet"
  COMMAND_ERROR_IS_FATAL ANY)

# -n: no name and no time stamp in the header, so the package is the same
# bytes on every build.
function(gzip_best path)
  execute_process(COMMAND gzip -9nf "${path}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()
gzip_best("${root}/share/man/man6/skorvel-blimet.6")

file(REMOVE "${doc}/LICENSE" "${doc}/LICENSE.Data")
set(debian "${CPACK_SKORVEL_SOURCE_DIR}/packaging/debian")
file(COPY_FILE "${debian}/copyright" "${doc}/copyright")
file(COPY_FILE "${debian}/changelog" "${doc}/changelog")
gzip_best("${doc}/changelog")
file(MAKE_DIRECTORY "${root}/share/lintian/overrides")
file(COPY_FILE "${debian}/lintian-overrides" "${root}/share/lintian/overrides/skorvel-blimet")
