# Cross-compiling for another Debian architecture with Debian's cross compiler for the triplet
# KESTRO_CROSS_TRIPLET (set by the architecture's own file beside this one), on the cross C
# library of that architecture in /usr/<triplet>.
set(CMAKE_SYSTEM_NAME Linux)
find_program(CMAKE_CXX_COMPILER NAMES ${KESTRO_CROSS_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${KESTRO_CROSS_TRIPLET}-gcc REQUIRED)

# Headers and libraries of the target only; the build's own programs from the host, and
# GoogleTest built for the target wherever its GTest_DIR says.
set(CMAKE_FIND_ROOT_PATH /usr/${KESTRO_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
