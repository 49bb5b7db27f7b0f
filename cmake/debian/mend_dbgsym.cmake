# Run by CPack after it has built the packages. CPack (3.25 at least) lists the file of the
# -dbgsym package in its md5sums by the absolute path of its staging folder, and gives the package
# no doc folder and no source; this repacks it with the path relative to the root and, as
# Debian's own -dbgsym packages have, the main package as its source and
# /usr/share/doc/<package>-dbgsym linked to the main package's doc folder.
find_program(dpkg_deb dpkg-deb)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "/([^/_]+)-dbgsym_[^/]*[.]ddeb$")
    continue()
  endif()
  set(main ${CMAKE_MATCH_1})
  if(NOT dpkg_deb)
    message(WARNING "${package} left as CPack made it, its md5sums wrong: dpkg-deb not found")
    continue()
  endif()
  set(root ${CPACK_TOPLEVEL_DIRECTORY}/mended-dbgsym)
  file(REMOVE_RECURSE ${root})
  execute_process(COMMAND ${dpkg_deb} -R ${package} ${root} COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${root}/DEBIAN/md5sums sums)
  string(REGEX REPLACE "  /[^\n]*/usr/lib/debug/" "  usr/lib/debug/" sums "${sums}")
  file(WRITE ${root}/DEBIAN/md5sums "${sums}")
  file(READ ${root}/DEBIAN/control control)
  string(REGEX REPLACE "\nVersion:" "\nSource: ${main}\nVersion:" control "${control}")
  file(WRITE ${root}/DEBIAN/control "${control}")
  file(MAKE_DIRECTORY ${root}/usr/share/doc)
  file(CREATE_LINK ${main} ${root}/usr/share/doc/${main}-dbgsym SYMBOLIC)
  execute_process(COMMAND ${dpkg_deb} --root-owner-group -b ${root} ${package}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${root})
endforeach()
