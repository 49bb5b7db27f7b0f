# Run by CPack after it has built the packages (CPACK_POST_BUILD_SCRIPTS): unpacks each Debian
# package and packs it again with dpkg-deb, which writes a package as Debian's tools do: its
# members with fixed modes whatever the umask, its files dated by SOURCE_DATE_EPOCH (which
# cmake/cpack_time.cmake sets). CPack (3.25 at least) also lists the file of the -dbgsym package
# in its md5sums by the absolute path of its staging folder, and gives that package no doc
# folder and no source; there the path is made relative to the root and, as Debian's own
# -dbgsym packages have, the main package named as its source and /usr/share/doc/<package>-dbgsym
# linked to the main package's doc folder.
find_program(dpkg_deb dpkg-deb)
set(folder_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "/([^/_]+)_[^/]*[.]d?deb$")
    continue()
  endif()
  set(name ${CMAKE_MATCH_1})
  if(NOT dpkg_deb)
    message(WARNING "${package} left as CPack made it: dpkg-deb not found")
    continue()
  endif()
  set(root ${CPACK_TOPLEVEL_DIRECTORY}/repacked)
  file(REMOVE_RECURSE ${root})
  # Unpacked with the modes the package gives, each file as the package has it.
  execute_process(COMMAND sh -c "umask 022 && exec \"$0\" -R \"$1\" \"$2\"" ${dpkg_deb} ${package} ${root}
    COMMAND_ERROR_IS_FATAL ANY)
  if(name MATCHES "^(.+)-dbgsym$")
    set(main ${CMAKE_MATCH_1})
    file(READ ${root}/DEBIAN/md5sums sums)
    string(REGEX REPLACE "  /[^\n]*/usr/lib/debug/" "  usr/lib/debug/" sums "${sums}")
    file(WRITE ${root}/DEBIAN/md5sums "${sums}")
    file(READ ${root}/DEBIAN/control control)
    string(REGEX REPLACE "\nVersion:" "\nSource: ${main}\nVersion:" control "${control}")
    file(WRITE ${root}/DEBIAN/control "${control}")
    # CPack makes the debug files and their folders as the umask has it: rw-r--r-- and
    # rwxr-xr-x, as Debian's are.
    file(MAKE_DIRECTORY ${root}/usr/share/doc)
    file(CHMOD_RECURSE ${root} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
      DIRECTORY_PERMISSIONS ${folder_permissions})
    file(CREATE_LINK ${main} ${root}/usr/share/doc/${main}-dbgsym SYMBOLIC)
  endif()
  file(CHMOD ${root} DIRECTORY_PERMISSIONS ${folder_permissions})
  execute_process(COMMAND ${dpkg_deb} --root-owner-group -b ${root} ${package}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${root})
endforeach()
