# 32-bit x86 (Debian's i386), run natively on amd64: the programs are linked to the cross C
# library's loader and libraries, which no i386 package of the host needs to provide.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KESTRO_CROSS_TRIPLET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-Wl,--dynamic-linker=/usr/${KESTRO_CROSS_TRIPLET}/lib/ld-linux.so.2 -Wl,-rpath,/usr/${KESTRO_CROSS_TRIPLET}/lib")
