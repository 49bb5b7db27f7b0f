# Cross-compiling for 64-bit Windows with Debian's mingw-w64 toolchain:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KESTRO_MINGW_TARGET x86_64-w64-mingw32)
# Either thread model of the Debian toolchain will do; the POSIX one is taken when both are there.
find_program(CMAKE_CXX_COMPILER NAMES ${KESTRO_MINGW_TARGET}-g++-posix ${KESTRO_MINGW_TARGET}-g++-win32
                                      ${KESTRO_MINGW_TARGET}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${KESTRO_MINGW_TARGET}-gcc-posix ${KESTRO_MINGW_TARGET}-gcc-win32
                                    ${KESTRO_MINGW_TARGET}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${KESTRO_MINGW_TARGET}-windres)

# Headers, libraries and packages of the target only; the build's own programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KESTRO_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
