# Run by CPack once it has installed what it packs and before it packs it
# (CPACK_PRE_BUILD_SCRIPTS): every folder made on the way is rwxr-xr-x, as installing asks, even
# where the umask of whoever packs took bits away from it. (Files get their modes from the
# install rules, which set them whatever the umask.)
file(CHMOD_RECURSE ${CPACK_TEMPORARY_DIRECTORY}
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
