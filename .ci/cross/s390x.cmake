# IBM Z (Debian's s390x): big-endian, with an unsigned char; its programs run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(KESTRO_CROSS_TRIPLET s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/${KESTRO_CROSS_TRIPLET})
