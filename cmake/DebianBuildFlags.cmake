# Debian's build flags (dpkg-buildflags) with every hardening feature, for
# the programs a package holds: the stack protector, the fortified C library
# calls, relocations read-only and bound at start. The optimisation stays the
# build type's: -O2 and -g are left out. Builds with sanitizers or for
# fuzzing bring their own instrumentation and go without.
if(ARCDEMO_SANITIZE OR ARCDEMO_BUILD_FUZZERS)
  set(arcdemo_debian_flags_default OFF)
else()
  set(arcdemo_debian_flags_default ON)
endif()
option(ARCDEMO_DEBIAN_BUILD_FLAGS "Build with dpkg-buildflags' flags, all hardening on"
  ${arcdemo_debian_flags_default})
if(NOT ARCDEMO_DEBIAN_BUILD_FLAGS)
  return()
endif()

find_program(ARCDEMO_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
set(arcdemo_buildflags_environment DEB_BUILD_MAINT_OPTIONS=hardening=+all)
if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  # A cross build (the toolchain files name the package's architecture).
  list(APPEND arcdemo_buildflags_environment DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  # From the source root, so that -ffile-prefix-map maps it to ".".
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${arcdemo_buildflags_environment}
      ${ARCDEMO_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(REMOVE_ITEM flags -O2 -g)
  set(arcdemo_debian_${kind} ${flags})
endforeach()
add_compile_options(${arcdemo_debian_CPPFLAGS} ${arcdemo_debian_CXXFLAGS})
add_link_options(${arcdemo_debian_LDFLAGS})
