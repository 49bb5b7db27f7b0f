# Hardening of the optimised builds (Release, RelWithDebInfo, MinSizeRel), with the flags
# Debian's dpkg-buildflags gives its packages: a position-independent executable, relocations
# read-only and bound at start, checked string and memory functions, stack protection.
# For ELF targets: the top CMakeLists.txt includes this where the platform's build facts ask
# for it (KESTRO_PLATFORM_HARDENING). Flags a compiler or linker lacks are left out.

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)

check_pie_supported(LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

set(kestro_optimised "$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>")
check_cxx_compiler_flag(-fstack-protector-strong KESTRO_HAS_STACK_PROTECTOR_STRONG)
if(KESTRO_HAS_STACK_PROTECTOR_STRONG)
  add_compile_options("$<${kestro_optimised}:-fstack-protector-strong>")
endif()
# A packager's own choice of the level (in CXXFLAGS or CPPFLAGS) stands.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  add_compile_definitions("$<${kestro_optimised}:_FORTIFY_SOURCE=2>")
endif()

set(CMAKE_REQUIRED_LINK_OPTIONS -Wl,-z,relro -Wl,-z,now)
check_cxx_source_compiles("int main() { return 0; }" KESTRO_HAS_RELRO_NOW)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(KESTRO_HAS_RELRO_NOW)
  add_link_options("$<${kestro_optimised}:LINKER:-z,relro,-z,now>")
endif()
