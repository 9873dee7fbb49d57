# Imported targets for the libraries the project uses, named deps::*, from
# Debian's packages on Linux and from scripts/deps.sh's build for Windows.

add_library(deps_fmt INTERFACE)
add_library(deps::fmt ALIAS deps_fmt)
# Header-only on both platforms: no fmt library is built for Windows.
target_compile_definitions(deps_fmt INTERFACE FMT_HEADER_ONLY)

if(WIN32)
  # scripts/deps.sh builds the 32-bit Windows libraries, and the 64-bit ones
  # where the machine runs no 32-bit programs or when asked for.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_mingw ${NOTAVION_DEPS_DIR}/mingw64)
    set(_deps_command "NOTAVION_DEPS_WIN64=1 scripts/deps.sh")
  else()
    set(_mingw ${NOTAVION_DEPS_DIR}/mingw)
    set(_deps_command "scripts/deps.sh")
  endif()
  if(NOT EXISTS ${_mingw}/lib/libgtest.a)
    message(FATAL_ERROR "Windows libraries missing in ${_mingw}: run ${_deps_command}")
  endif()
  target_include_directories(deps_fmt SYSTEM INTERFACE ${_mingw}/include)

  function(_deps_static name library)
    add_library(deps_${name} STATIC IMPORTED GLOBAL)
    set_target_properties(deps_${name} PROPERTIES
      IMPORTED_LOCATION ${library}
      INTERFACE_INCLUDE_DIRECTORIES ${_mingw}/include
      INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${_mingw}/include)
    add_library(deps::${name} ALIAS deps_${name})
  endfunction()
  _deps_static(zlib /usr/${MINGW_TRIPLE}/lib/libz.a)
  _deps_static(curl ${_mingw}/lib/libcurl.a)
  set_property(TARGET deps_curl APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)
  set_property(TARGET deps_curl APPEND PROPERTY INTERFACE_LINK_LIBRARIES
    deps::zlib ws2_32 wldap32 delay::crypt32 delay::secur32 delay::bcrypt advapi32 normaliz)
  _deps_static(jsoncpp ${_mingw}/lib/libjsoncpp.a)
  _deps_static(pugixml ${_mingw}/lib/libpugixml.a)
  _deps_static(gtest ${_mingw}/lib/libgtest.a)
  _deps_static(gmock ${_mingw}/lib/libgmock.a)
  set_property(TARGET deps_gmock APPEND PROPERTY INTERFACE_LINK_LIBRARIES deps::gtest)
else()
  find_package(Threads REQUIRED)
  find_package(GTest REQUIRED)
  find_package(CURL REQUIRED)
  find_package(ZLIB REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
  pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
  add_library(deps::gtest ALIAS GTest::gtest)
  add_library(deps::gmock ALIAS GTest::gmock)
  add_library(deps::curl ALIAS CURL::libcurl)
  add_library(deps::zlib ALIAS ZLIB::ZLIB)
  add_library(deps::jsoncpp ALIAS PkgConfig::JSONCPP)
  add_library(deps::pugixml ALIAS PkgConfig::PUGIXML)
  find_package(benchmark QUIET)
endif()

# The LZMA SDK's C files (7z reader, MD5), as scripts/deps.sh copied them
# from Debian's 7zip source package; compiled here for either platform.
file(GLOB _lzma_sources ${NOTAVION_DEPS_DIR}/lzma/*.c)
if(NOT _lzma_sources)
  message(FATAL_ERROR "LZMA SDK sources missing in ${NOTAVION_DEPS_DIR}/lzma: run scripts/deps.sh")
endif()
add_library(deps_lzma STATIC ${_lzma_sources})
target_include_directories(deps_lzma SYSTEM PUBLIC ${NOTAVION_DEPS_DIR}/lzma)
# Their code, their warnings; optimised in every build, as nobody here
# debugs it and a digest of tens of megabytes at -O0 takes seconds.
target_compile_options(deps_lzma PRIVATE -w -O2)
# The SDK reads words from unaligned addresses on CPUs that allow it
# (MY_CPU_LE_UNALIGN), as x86 does; the sanitizer's alignment check would
# stop every digest of bytes at an odd address.
if(NOTAVION_SANITIZE MATCHES "undefined")
  target_compile_options(deps_lzma PRIVATE -fno-sanitize=alignment)
endif()
if(NOT WIN32)
  target_link_libraries(deps_lzma PRIVATE Threads::Threads)
endif()
add_library(deps::lzma ALIAS deps_lzma)

# stb's image decoder, resizer and PNG writer (header-only, libstb-dev;
# scripts/deps.sh copies the headers beside the Windows libraries).
add_library(deps_stb INTERFACE)
add_library(deps::stb ALIAS deps_stb)
if(WIN32)
  target_include_directories(deps_stb SYSTEM INTERFACE ${_mingw}/include)
endif()
