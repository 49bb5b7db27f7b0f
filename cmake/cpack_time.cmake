# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the time every packed file is dated
# by, for CPack itself and for the dpkg-deb and gzip it runs, unless the environment gives one;
# and UTC as the time zone of the zip's local times.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_KESTRO_SOURCE_DATE_EPOCH})
endif()
set(ENV{TZ} UTC0)
