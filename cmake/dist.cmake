# Run by cpack after each Windows or browser package is made (CPACK_POST_BUILD_SCRIPTS):
# the package goes to dist/, where players' downloads are put together.
file(MAKE_DIRECTORY "${CPACK_SKORVEL_DIST}")
foreach(package ${CPACK_PACKAGE_FILES})
  file(COPY "${package}" DESTINATION "${CPACK_SKORVEL_DIST}")
  get_filename_component(name "${package}" NAME)
  message(STATUS "${CPACK_SKORVEL_DIST}/${name}")
endforeach()
