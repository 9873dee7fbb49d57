# Cross-compiles for 32-bit Windows with the POSIX-threads flavour of
# mingw-w64 (std::thread and std::mutex need it), linking the runtime
# statically so that the executables need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${MINGW_TRIPLE}-windres)
set(CMAKE_AR           ${MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB       ${MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Floating point in SSE2 registers: the x87 unit computes in 80 bits, so
# that figures the installer computes "in double precision" (the progress
# percentages) would come out one lower. Every processor Windows Vista and
# later run on in practice has SSE2.
#
# DECLSPEC_IMPORT empty: system functions are called through their import
# stubs, never straight through their import address slots. The libraries
# that are not KnownDLLs are delay-loaded (cmake/DelayLoad.cmake), and GNU ld
# drops a delay-load stub that no call names, leaving its slot empty: a call
# through the slot alone would jump to address 0.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -DDECLSPEC_IMPORT=")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -DDECLSPEC_IMPORT=")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
