# Debian's hardening flags, as a Debian package build gets them from
# dpkg-buildflags (every hardening feature on): stack protector, fortified
# C library calls, format checks, read-only relocations bound at start-up.
# The optimisation level and debug information stay the build type's, so the
# programs run as fast as in any other build.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  message(STATUS "Debian build flags: not for ${CMAKE_SYSTEM_NAME}")
  return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(FATAL_ERROR "QUIZDECK_DEBIAN_BUILDFLAGS needs dpkg-buildflags (Debian package dpkg-dev)")
endif()

function(quizdeck_debian_buildflag variable out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${variable}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-O[0-9sgz]*$|^-g[0-9]*$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

quizdeck_debian_buildflag(CPPFLAGS debian_cppflags)
quizdeck_debian_buildflag(CXXFLAGS debian_cxxflags)
quizdeck_debian_buildflag(LDFLAGS debian_ldflags)
add_compile_options(${debian_cppflags} ${debian_cxxflags})
# With link-time optimisation the compiler runs again at the link, and writes
# the debugging information (and so the build-id) there: the source folder is
# mapped out of it as out of each object, so that a build in another folder
# makes the same bytes.
set(debian_prefix_maps ${debian_cxxflags})
list(FILTER debian_prefix_maps INCLUDE REGEX "^-f(file|debug|macro)-prefix-map=")
add_link_options(${debian_ldflags} ${debian_prefix_maps})
message(STATUS "Debian build flags: ${debian_cppflags} ${debian_cxxflags} ${debian_ldflags}")
