# Where `cmake --install` puts the game, and the packages CPack builds from that: the Debian
# package (with its -dbgsym package), the Windows zip and the source tarball.
include(GNUInstallDirs)

# The folders that installing makes are rwxr-xr-x, whatever the umask of whoever installs or packs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(KESTRO_MAINTAINER "KESTRO team <kestro@example.org>" CACHE STRING "Maintainer named in the Debian package")

# The packages the platform makes (KESTRO_PLATFORM_PACKAGES): the Windows zip, or the Debian package.
if("zip" IN_LIST KESTRO_PLATFORM_PACKAGES)
  set(kestro_gamesdir_default .)
else()
  set(kestro_gamesdir_default games)
endif()
set(KESTRO_INSTALL_GAMESDIR ${kestro_gamesdir_default} CACHE STRING
  "Where the game is installed, under the prefix unless absolute (FHS: games; some systems say bin)")

install(TARGETS kestro RUNTIME DESTINATION ${KESTRO_INSTALL_GAMESDIR})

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
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

# Man pages and changelogs go out compressed, as Debian's are, when gzip is at hand: sets VAR to
# the file to install, SOURCE itself or NAME.gz in the build folder, made along with the game (so
# building the game alone still leaves everything the install needs).
find_program(KESTRO_GZIP gzip)
function(kestro_gzipped source name var)
  if(NOT KESTRO_GZIP)
    set(${var} ${source} PARENT_SCOPE)
    return()
  endif()
  set(copy ${PROJECT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${KESTRO_GZIP} -9nf ${copy}
    DEPENDS ${source}
    VERBATIM)
  string(MAKE_C_IDENTIFIER "kestro_${name}_gz" target)
  add_custom_target(${target} ALL DEPENDS ${copy}.gz)
  add_dependencies(kestro ${target})
  set(${var} ${copy}.gz PARENT_SCOPE)
endfunction()

if("zip" IN_LIST KESTRO_PLATFORM_PACKAGES)
  # The zip for Windows users: kestro.exe beside its READMEs, LICENSE and manuals, all as
  # Windows text files, the READMEs the ones written for Windows, the manuals formatted from the
  # man pages; each in English and in Polish (from doc/pl/, in UTF-8).
  set(kestro_texts doc/README.windows.txt README.txt doc/pl/README.windows.txt README-pl.txt LICENSE LICENSE.txt)
  find_program(KESTRO_GROFF groff)
  if(KESTRO_GROFF)
    list(APPEND kestro_texts doc/kestro.6 kestro-manual.txt doc/pl/kestro.6 kestro-manual-pl.txt)
  else()
    message(STATUS "The Windows zip goes without the manuals: groff not found")
  endif()
  set(kestro_text_outputs "")
  while(kestro_texts)
    list(POP_FRONT kestro_texts source text)
    set(options "")
    if(source MATCHES "[.]6$")
      list(APPEND options -DGROFF=${KESTRO_GROFF})
    endif()
    if(source MATCHES "^doc/pl/")
      list(APPEND options -DUTF8=ON)
    endif()
    add_custom_command(
      OUTPUT ${PROJECT_BINARY_DIR}/${text}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${source} -DOUTPUT=${PROJECT_BINARY_DIR}/${text}
              ${options} -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
      VERBATIM)
    list(APPEND kestro_text_outputs ${PROJECT_BINARY_DIR}/${text})
  endwhile()
  add_custom_target(kestro_windows_texts ALL DEPENDS ${kestro_text_outputs})
  add_dependencies(kestro kestro_windows_texts)
  install(FILES ${kestro_text_outputs} DESTINATION .)

  include(${CMAKE_CURRENT_LIST_DIR}/windows_resources.cmake)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_STRIP_FILES ON)
elseif("deb" IN_LIST KESTRO_PLATFORM_PACKAGES)
  # The man page in English, and in Polish beside it (doc/pl/), which man shows in a Polish locale.
  foreach(language IN ITEMS "" pl/)
    kestro_gzipped(${PROJECT_SOURCE_DIR}/doc/${language}kestro.6 ${language}kestro.6 manpage)
    install(FILES ${manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}man6)
  endforeach()

  # What software centres and appstreamcli know the game by, with the changelog's releases.
  set(KESTRO_METAINFO_RELEASES "")
  set(releases ${KESTRO_RELEASES})
  while(releases)
    list(POP_FRONT releases version date)
    string(APPEND KESTRO_METAINFO_RELEASES "    <release version=\"${version}\" date=\"${date}\"/>\n")
  endwhile()
  string(REGEX REPLACE "\n$" "" KESTRO_METAINFO_RELEASES "${KESTRO_METAINFO_RELEASES}")
  set(KESTRO_METAINFO org.example.kestro.metainfo.xml)
  configure_file(doc/${KESTRO_METAINFO}.in ${PROJECT_BINARY_DIR}/${KESTRO_METAINFO} @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${KESTRO_METAINFO} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

  # The compiler's version notes are of no use in the installed game.
  if(CMAKE_OBJCOPY)
    set(installed_game "${KESTRO_INSTALL_GAMESDIR}/$<TARGET_FILE_NAME:kestro>")
    if(NOT IS_ABSOLUTE "${KESTRO_INSTALL_GAMESDIR}")
      set(installed_game "\${CMAKE_INSTALL_PREFIX}/${installed_game}")
    endif()
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}${installed_game}\")")
  endif()

  # What Debian asks of a package beside the program: the copyright file in its machine-readable
  # form (the licence text taken from LICENSE), the changelog, and the reasons for the lintian
  # tags it keeps. Only the package carries them; `cmake --install` leaves them out.
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE KESTRO_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
  string(REGEX REPLACE "^Copyright (\\(c\\) )?" "" KESTRO_COPYRIGHT "${KESTRO_COPYRIGHT}")
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  string(REGEX REPLACE "^.*Copyright [^\n]*\n\n" "" license "${license}")
  string(REGEX REPLACE "\n+$" "" license "${license}")
  string(REPLACE "\n\n" "\n.\n" license "${license}")
  string(REPLACE "\n" "\n " KESTRO_LICENSE_TEXT " ${license}")
  configure_file(cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  kestro_gzipped(${PROJECT_SOURCE_DIR}/cmake/debian/changelog debian/changelog changelog)
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${changelog}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kestro COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES cmake/debian/lintian-overrides RENAME kestro
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)

  set(CPACK_GENERATOR DEB)
  # The whole install, then the package's own files.
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};kestro;ALL;/" "${PROJECT_BINARY_DIR};kestro;debian;/")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTRO_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # CPack finds the binaries with `file`, to have dpkg-shlibdeps compute the dependencies and to
  # split the debug symbols off into kestro-dbgsym (stripping the game itself). That package needs
  # mending after (cmake/debian/repack.cmake, below), which CPack runs from 3.19 on; before that,
  # the game is only stripped.
  find_program(KESTRO_FILE file)
  if(KESTRO_FILE AND CMAKE_VERSION VERSION_GREATER_EQUAL 3.19)
    set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
  else()
    set(CPACK_STRIP_FILES ON)
  endif()
  find_program(KESTRO_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(KESTRO_FILE AND KESTRO_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  endif()
endif()

# The source tarball: the files git keeps (cmake/source_files.cmake), installed as the component
# "source" that nothing else installs; where the sources are no git checkout, every file but
# what builds, editors, fuzzers and npm leave behind (these patterns, matched against "/" and
# the path in the sources' folder).
set(kestro_source_ignore
  "^/build[^/]*/"
  "^/kestro-[^/]*[.](tar[.]gz|zip)$"
  "/\\.git$" "/\\.git/"
  "/node_modules/"
  "/score\\.txt$"
  "/crash-[^/]*$" "/leak-[^/]*$" "/timeout-[^/]*$"
  "~$" "\\.swp$" "/\\.#")
install(CODE "set(kestro_source_dir [==[${PROJECT_SOURCE_DIR}]==])
set(kestro_source_ignore [==[${kestro_source_ignore}]==])" COMPONENT source EXCLUDE_FROM_ALL)
install(SCRIPT cmake/source_files.cmake COMPONENT source EXCLUDE_FROM_ALL)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION})
set(CPACK_SOURCE_INSTALLED_DIRECTORIES "")
set(CPACK_SOURCE_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};kestro;source;/")

# The same bytes from every build of one commit. Every file in the packages is dated by one time
# (cmake/changelog.cmake), which CPack, dpkg-deb and gzip take from SOURCE_DATE_EPOCH, set at
# packing time by cmake/cpack_time.cmake; the Windows zip's times, which it holds as local
# times, are written in UTC. The zip's and the tarball's files go in sorted by name, as CPack
# sorts them when it packs components (the Debian packages are sorted anyway), each archive
# holding all of them under the package's folder. cpack packs what the build has made: the
# packages need no more than the game (building it builds the man pages too), so cpack does not
# build the tests and the rest first, and the source tarball needs no build at all.
set(CPACK_KESTRO_SOURCE_DATE_EPOCH ${KESTRO_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_time.cmake)
# The folders' modes whatever the umask (CPack 3.19 and later run these scripts); the Debian
# packages packed again by dpkg-deb.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/staged_folders.cmake)
if("deb" IN_LIST KESTRO_PLATFORM_PACKAGES)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/repack.cmake)
endif()
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The components of the projects CPack installs, by the component each names: the game's (ALL)
# and the sources'.
set(CPACK_COMPONENTS_ALL Unspecified)
set(CPACK_COMPONENTS_SOURCE source)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
