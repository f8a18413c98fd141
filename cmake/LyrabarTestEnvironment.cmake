# The environment every test runs in, whatever the developer's session has: the fonts of
# tests/fonts/fonts.conf.in and no session bus of the machine's. An unset bus address with a display
# set lets libdbus start a bus through the X server (dbus-x11), and that bus starts the machine's
# services (a notification daemon) on the first call; an address nothing answers starts nothing.
# A test that wants a bus starts one with tests/bus/session.conf, which has no services.
# Included before the tests are added; lyrabar_hermetic_tests() runs after them all.
set(LYRABAR_TEST_FONTS_CONF ${CMAKE_BINARY_DIR}/tests/fonts/fonts.conf)
set(LYRABAR_TEST_BUS_CONF ${CMAKE_SOURCE_DIR}/tests/bus/session.conf)
# With a font cache in the build tree, where nothing else writes one.
set(LYRABAR_FONT_CACHE ${CMAKE_BINARY_DIR}/tests/fonts/cache)
# Made here: tests that start at once would each make it, and those that lose the race say on
# stderr that fontconfig has "No writable cache directories".
file(MAKE_DIRECTORY ${LYRABAR_FONT_CACHE})
configure_file(${CMAKE_SOURCE_DIR}/tests/fonts/fonts.conf.in ${LYRABAR_TEST_FONTS_CONF} @ONLY)

# For ENVIRONMENT_MODIFICATION, which adds to what a test sets in ENVIRONMENT.
set(LYRABAR_TEST_ENVIRONMENT
  "FONTCONFIG_FILE=set:${LYRABAR_TEST_FONTS_CONF}"
  "LYRABAR_TEST_BUS_CONF=set:${LYRABAR_TEST_BUS_CONF}"
  "DBUS_SESSION_BUS_ADDRESS=set:unix:path=/nonexistent/lyrabar-tests/no-bus"
  "DISPLAY=unset:"
  "WAYLAND_DISPLAY=unset:")

# lyrabar_hermetic_tests([GTEST_TARGET...]): the environment above on every test added with
# add_test in the calling folder so far, and on those that gtest_discover_tests finds in each
# GTEST_TARGET; each folder with tests calls it at its end (CMake 3.25 sets test properties only
# in the folder that added the tests). Discovered tests are named only when ctest runs, so a file
# that ctest reads after the discovery's sets theirs. build.hermetic_environment finds any test
# left out.
function(lyrabar_hermetic_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${LYRABAR_TEST_ENVIRONMENT})
  endif()
  foreach(target ${ARGN})
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
    file(WRITE ${file} "set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION \"${LYRABAR_TEST_ENVIRONMENT}\")\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endforeach()
endfunction()
