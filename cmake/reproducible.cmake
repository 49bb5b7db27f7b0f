# What a compiler and linker would otherwise take from where and when they run: the folders of
# the sources and of the build, written into the debug information (and so into the build id)
# and into the paths that __FILE__ expands to, are written as "." instead; mingw's linker leaves
# the time of linking out of the .exe's header. The packages' file times and archive headers
# are fixed in cmake/packaging.cmake.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)

check_cxx_compiler_flag(-ffile-prefix-map=a=b KESTRO_HAS_FILE_PREFIX_MAP)
if(KESTRO_HAS_FILE_PREFIX_MAP)
  # The last map that fits a path is taken: the build folder's first, as it may lie inside the
  # sources' folder.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()

# A PE linker's option (mingw's); the ELF and WebAssembly linkers refuse it, so it is left out there.
set(CMAKE_REQUIRED_LINK_OPTIONS -Wl,--no-insert-timestamp)
check_cxx_source_compiles("int main() { return 0; }" KESTRO_HAS_NO_INSERT_TIMESTAMP)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(KESTRO_HAS_NO_INSERT_TIMESTAMP)
  add_link_options(LINKER:--no-insert-timestamp)
endif()
