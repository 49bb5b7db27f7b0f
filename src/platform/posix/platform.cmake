# The POSIX platform's build facts, read by the top CMakeLists.txt before anything is built
# (src/platform/README.md names each).
set(KESTRO_PLATFORM_BUILD_TYPE RelWithDebInfo)
set(KESTRO_PLATFORM_LINKS_STATICALLY OFF)
set(KESTRO_PLATFORM_PACKAGES deb)        # the Debian package and its -dbgsym package
set(KESTRO_PLATFORM_HARDENING ON)        # ELF: Debian's flags (cmake/hardening.cmake)
set(KESTRO_PLATFORM_NATIVE_TESTS ON)     # the tests and the benchmark run where it is built
set(KESTRO_PLATFORM_HARNESS pty)         # the real program driven on pseudo-terminals (harness/pty/)
set(KESTRO_PLATFORM_TEST_FOLDER tests/platform/posix)
