# kestro.exe's resources, compiled by the toolchain's resource compiler (windres): version
# information from the project's version, the web page's icon (web/icon.png) and an application
# manifest (Windows 10 and 11, the UTF-8 code page for the C runtime's narrow text, long paths).
# Included from packaging.cmake, where the vendor's name is set.
enable_language(RC)

set(KESTRO_RC_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
string(REPLACE "." "," KESTRO_RC_VERSION_COMMAS "${KESTRO_RC_VERSION}")
set(KESTRO_RC_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}")
# The copyright line as the licence has it.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE KESTRO_RC_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)

# The icon's directory entry from the PNG's own header: its signature, then the IHDR chunk with
# the width and height (4 bytes each, big-endian), the bit depth and the colour type.
set(icon ${PROJECT_SOURCE_DIR}/web/icon.png)
file(READ ${icon} header LIMIT 26 HEX)
if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452(........)(........)(..)(..)$")
  message(FATAL_ERROR "${icon} is not a PNG image")
endif()
math(EXPR width "0x${CMAKE_MATCH_1}")
math(EXPR height "0x${CMAKE_MATCH_2}")
math(EXPR depth "0x${CMAKE_MATCH_3}")
math(EXPR colour_type "0x${CMAKE_MATCH_4}")
# Channels by colour type: grey 0, RGB 2, a palette 3, grey and alpha 4, RGBA 6.
set(channels_0 1)
set(channels_2 3)
set(channels_3 1)
set(channels_4 2)
set(channels_6 4)
math(EXPR KESTRO_RC_ICON_BITS "${depth} * ${channels_${colour_type}}")
foreach(side width height)
  if(${side} GREATER 255)
    set(${side} 0)
  endif()
endforeach()
math(EXPR KESTRO_RC_ICON_SIZES "${width} + 256 * ${height}")
file(SIZE ${icon} KESTRO_RC_ICON_BYTES)
set(KESTRO_RC_ICON ${icon})

set(KESTRO_RC_MANIFEST ${PROJECT_BINARY_DIR}/kestro.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/kestro.manifest.in ${KESTRO_RC_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/kestro.rc.in ${PROJECT_BINARY_DIR}/kestro.rc @ONLY)
target_sources(kestro PRIVATE ${PROJECT_BINARY_DIR}/kestro.rc)
# windres reads the two files the script names.
set_source_files_properties(${PROJECT_BINARY_DIR}/kestro.rc PROPERTIES OBJECT_DEPENDS "${icon};${KESTRO_RC_MANIFEST}")
