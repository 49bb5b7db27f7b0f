# Where `cmake --install` puts the game, and the Debian package CPack builds from that.
include(GNUInstallDirs)

install(TARGETS kestro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(NOT WIN32)
  # Man pages go out compressed, as Debian's are, when gzip is at hand.
  set(KESTRO_MANPAGE ${CMAKE_CURRENT_SOURCE_DIR}/doc/kestro.6)
  find_program(KESTRO_GZIP gzip)
  if(KESTRO_GZIP)
    add_custom_command(
      OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/kestro.6.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${KESTRO_MANPAGE} ${CMAKE_CURRENT_BINARY_DIR}/kestro.6
      COMMAND ${KESTRO_GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/kestro.6
      DEPENDS ${KESTRO_MANPAGE}
      VERBATIM)
    add_custom_target(kestro_manpage ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/kestro.6.gz)
    # Building the game alone still leaves everything the install needs.
    add_dependencies(kestro kestro_manpage)
    set(KESTRO_MANPAGE ${CMAKE_CURRENT_BINARY_DIR}/kestro.6.gz)
  endif()
  install(FILES ${KESTRO_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

set(KESTRO_MAINTAINER "KESTRO team <kestro@example.org>" CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME kestro)
set(CPACK_PACKAGE_VENDOR "KESTRO team")
set(CPACK_PACKAGE_CONTACT "${KESTRO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number-guessing game for the text console, in Polish and English")
set(CPACK_PACKAGE_DESCRIPTION
  "KESTRO thinks of a whole number, from 1 to 100 on the easy level or from
1 to 10000 on the hard one, and the player guesses it, getting a hint after
each wrong guess: too big, too small or out of range. The menus are in
Polish and English and answer single key presses. Each win is recorded with
the player's nick and the number of attempts in score.txt in the working
directory, and the score board shows the first ten records.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTRO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
find_program(KESTRO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KESTRO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
