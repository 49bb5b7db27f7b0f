# The web platform's build facts, read by the top CMakeLists.txt before anything is built
# (src/platform/README.md names each).
set(KESTRO_PLATFORM_BUILD_TYPE MinSizeRel)  # every byte is loaded with the page
set(KESTRO_PLATFORM_LINKS_STATICALLY OFF)
set(KESTRO_PLATFORM_PACKAGES page)       # the static page around the game (web/)
set(KESTRO_PLATFORM_HARDENING OFF)       # WebAssembly: no ELF flags to take
# The page has its own tests and benchmark, in the browser (web/test/).
set(KESTRO_PLATFORM_NATIVE_TESTS OFF)
set(KESTRO_PLATFORM_HARNESS "")
set(KESTRO_PLATFORM_TEST_FOLDER "")
# Debian's emscripten links with this machine's node, which finds its modules only so.
set(CMAKE_CXX_LINKER_LAUNCHER env "NODE_PATH=${KESTRO_EMSCRIPTEN_NODE_PATH}")
