# Installs the sources, as the component "source" that only the source package installs
# (packaging.cmake sets kestro_source_dir and kestro_source_ignore before this runs): the files
# git keeps, as they are in the sources' folder, when that folder is a git checkout of its own;
# otherwise (an unpacked tarball, say) every file of it but those that match one of the
# patterns, as builds, editors, fuzzers and npm leave them. Each goes in as rw-r--r--, or
# rwxr-xr-x when it is executable, and each folder as rwxr-xr-x, whatever the umask of whoever
# checked it out, unpacked it or packs it.
cmake_policy(VERSION 3.16)
set(kestro_regular OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(kestro_executable ${kestro_regular} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
# The folders that file(INSTALL) makes on the way.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${kestro_executable})

set(kestro_files "")
set(kestro_executables "")
find_program(kestro_git git)
set(kestro_checkout OFF)
if(kestro_git AND EXISTS "${kestro_source_dir}/.git")
  execute_process(COMMAND "${kestro_git}" rev-parse --show-toplevel WORKING_DIRECTORY "${kestro_source_dir}"
    OUTPUT_VARIABLE kestro_top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE kestro_status ERROR_QUIET)
  get_filename_component(kestro_top "${kestro_top}" REALPATH)
  get_filename_component(kestro_real_source "${kestro_source_dir}" REALPATH)
  if(kestro_status EQUAL 0 AND kestro_top STREQUAL kestro_real_source)
    set(kestro_checkout ON)
  endif()
endif()

if(kestro_checkout)
  # "MODE OBJECT STAGE<tab>PATH" for each file git keeps; a name git would have to quote, or
  # one with a list separator in it, stops the packing.
  execute_process(COMMAND "${kestro_git}" -c core.quotePath=false ls-files --stage
    WORKING_DIRECTORY "${kestro_source_dir}" OUTPUT_VARIABLE kestro_listing RESULT_VARIABLE kestro_status)
  if(NOT kestro_status EQUAL 0)
    message(FATAL_ERROR "git ls-files failed in ${kestro_source_dir}")
  endif()
  string(REGEX MATCHALL "[^\n]+" kestro_entries "${kestro_listing}")
  foreach(entry IN LISTS kestro_entries)
    if(NOT entry MATCHES "^(100644|100755|120000) [0-9a-f]+ 0\t([^\";\\\\][^;]*)$")
      message(FATAL_ERROR "The sources cannot be packed with this file: ${entry}")
    endif()
    # A file deleted but not yet committed is left out, as it is no longer there.
    if(EXISTS "${kestro_source_dir}/${CMAKE_MATCH_2}" OR IS_SYMLINK "${kestro_source_dir}/${CMAKE_MATCH_2}")
      list(APPEND kestro_files "${CMAKE_MATCH_2}")
      if(CMAKE_MATCH_1 STREQUAL "100755")
        list(APPEND kestro_executables "${CMAKE_MATCH_2}")
      endif()
    endif()
  endforeach()
else()
  file(GLOB_RECURSE kestro_found LIST_DIRECTORIES false RELATIVE "${kestro_source_dir}" "${kestro_source_dir}/*")
  foreach(file IN LISTS kestro_found)
    set(kept ON)
    foreach(pattern IN LISTS kestro_source_ignore)
      if("/${file}" MATCHES "${pattern}")
        set(kept OFF)
        break()
      endif()
    endforeach()
    if(kept)
      list(APPEND kestro_files "${file}")
    endif()
  endforeach()
  # Executable for its owner, as POSIX find tells.
  execute_process(COMMAND find . -type f -perm -u+x WORKING_DIRECTORY "${kestro_source_dir}"
    OUTPUT_VARIABLE kestro_listing RESULT_VARIABLE kestro_status)
  if(NOT kestro_status EQUAL 0)
    message(FATAL_ERROR "find could not list the executable files of ${kestro_source_dir}")
  endif()
  string(REGEX MATCHALL "[^\n]+" kestro_found "${kestro_listing}")
  foreach(file IN LISTS kestro_found)
    string(REGEX REPLACE "^[.]/" "" file "${file}")
    list(APPEND kestro_executables "${file}")
  endforeach()
endif()

foreach(file IN LISTS kestro_files)
  get_filename_component(folder "${file}" DIRECTORY)
  if(file IN_LIST kestro_executables)
    set(permissions ${kestro_executable})
  else()
    set(permissions ${kestro_regular})
  endif()
  file(INSTALL "${kestro_source_dir}/${file}" DESTINATION "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${folder}"
    FILE_PERMISSIONS ${permissions} MESSAGE_NEVER)
endforeach()
