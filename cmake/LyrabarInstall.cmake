# Installation into the GNU directories (cmake --install), the Debian package made from it
# (cpack), and the tests of both. Included once from the top-level CMakeLists.txt, after the
# program and its catalogues are defined.
include(GNUInstallDirs)

set(LYRABAR_APP_ID org.lyrabar.Lyrabar)
# The day PROJECT_VERSION was released; the two change together.
set(LYRABAR_RELEASE_DATE 2026-12-22)
# The project has no web home of its own, so nothing names an address or a person it would
# have to invent: a distributor that serves data/screenshots and maintains the package says so.
set(LYRABAR_SCREENSHOT_BASE_URL ""
  CACHE STRING "Web address that serves data/screenshots, for the AppStream metainfo (none if empty)")
set(LYRABAR_PACKAGE_MAINTAINER "The Lyrabar developers"
  CACHE STRING "Maintainer of the Debian package, e.g. \"Name <address>\"")

# The program looks for its catalogues at <its own folder>/../share/locale, which keeps any
# prefix working; a layout that breaks that relation would install a program without them.
file(RELATIVE_PATH LYRABAR_LOCALE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LOCALEDIR})
if(NOT LYRABAR_LOCALE_FROM_BIN STREQUAL "../share/locale")
  message(FATAL_ERROR "Lyrabar finds its translations at <bindir>/../share/locale, but "
    "CMAKE_INSTALL_LOCALEDIR is ${LYRABAR_LOCALE_FROM_BIN} from CMAKE_INSTALL_BINDIR")
endif()

# lyrabar_metainfo(OUTPUT URL_BASE): the metainfo, with the screenshots under URL_BASE or,
# when that is empty, none at all.
function(lyrabar_metainfo output url_base)
  set(LYRABAR_METAINFO_SCREENSHOTS "")
  if(url_base)
    file(READ ${CMAKE_SOURCE_DIR}/data/${LYRABAR_APP_ID}.screenshots.xml.in screenshots)
    set(LYRABAR_SCREENSHOT_BASE_URL "${url_base}")
    string(CONFIGURE "${screenshots}" screenshots @ONLY)
    string(STRIP "${screenshots}" screenshots)
    set(LYRABAR_METAINFO_SCREENSHOTS "  ${screenshots}")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/data/${LYRABAR_APP_ID}.metainfo.xml.in ${output} @ONLY)
endfunction()
lyrabar_metainfo(${CMAKE_BINARY_DIR}/data/${LYRABAR_APP_ID}.metainfo.xml
  "${LYRABAR_SCREENSHOT_BASE_URL}")

# Man pages are installed compressed, as Debian keeps them.
find_program(GZIP gzip)
set(LYRABAR_MANPAGE ${CMAKE_SOURCE_DIR}/doc/lyrabar.1)
if(GZIP)
  set(LYRABAR_MANPAGE ${CMAKE_BINARY_DIR}/doc/lyrabar.1.gz)
  add_custom_command(OUTPUT ${LYRABAR_MANPAGE}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/doc/lyrabar.1 ${CMAKE_BINARY_DIR}/doc/lyrabar.1
    COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/doc/lyrabar.1
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/lyrabar.1)
  add_custom_target(lyrabar_manpage ALL DEPENDS ${LYRABAR_MANPAGE})
endif()

install(TARGETS lyrabar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/${LYRABAR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${LYRABAR_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/data/${LYRABAR_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${LYRABAR_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence travels with the program, in the form and place Debian reads it.
install(FILES data/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lyrabar)
# One catalogue per po/<lang>.po; the build's locale folder may hold stale ones.
foreach(mo ${LYRABAR_MO_FILES})
  get_filename_component(lang_dir ${mo} DIRECTORY)
  get_filename_component(lang_dir ${lang_dir} DIRECTORY)
  get_filename_component(lang ${lang_dir} NAME)
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()

# The Debian package: cpack -G DEB in the build folder. Its dependencies come from the libraries
# the program links (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lyrabar)
set(CPACK_PACKAGE_VENDOR "The Lyrabar developers")
set(CPACK_PACKAGE_CONTACT "${LYRABAR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LYRABAR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "what is playing, in a strip across the top of the screen")
set(CPACK_PACKAGE_DESCRIPTION
  "Lyrabar shows the title and artist (and, if chosen, the album) of the track a\n"
  "music player plays in a thin strip across the top of a Wayland or X11 screen,\n"
  "in one or two rows that scroll when they do not fit. It follows players that\n"
  "speak MPRIS on the session bus. Its menu shows the track's time and the display\n"
  "options, and can bring the player forward or start one.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a session bus no player can be found.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus-user-session | dbus-x11")
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

if(BUILD_TESTING)
  add_subdirectory(tests/install)
endif()
