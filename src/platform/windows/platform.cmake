# The Windows platform's build facts, read by the top CMakeLists.txt before anything is built
# (src/platform/README.md names each).
set(KESTRO_PLATFORM_BUILD_TYPE RelWithDebInfo)
# One self-contained .exe: the C and C++ runtimes linked in, no DLLs beside it.
set(KESTRO_PLATFORM_LINKS_STATICALLY ON)
set(KESTRO_PLATFORM_PACKAGES zip)        # kestro.exe with its texts as Windows text files
# mingw's linker marks the .exe for ASLR and DEP already; its stack protector and checked
# functions would need libssp, a DLL beyond KERNEL32 and msvcrt.
set(KESTRO_PLATFORM_HARDENING OFF)
set(KESTRO_PLATFORM_NATIVE_TESTS ON)     # the tests run under wine, the build's emulator
set(KESTRO_PLATFORM_HARNESS "")          # no pseudo-terminals: the portable harness only
set(KESTRO_PLATFORM_TEST_FOLDER tests/platform/windows)
