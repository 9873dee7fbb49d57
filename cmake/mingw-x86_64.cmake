# Cross-compiles for 64-bit Windows (the test suite on machines that cannot
# run 32-bit programs, and so not 32-bit Wine; the product stays 32-bit) with the POSIX-threads flavour of
# mingw-w64 (std::thread and std::mutex need it), linking the runtime
# statically so that the executables need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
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

# DECLSPEC_IMPORT empty, as for 32 bits (cmake/mingw-i686.cmake): calls go
# through the import stubs, which the delay-loaded libraries need.
set(CMAKE_C_FLAGS_INIT "-DDECLSPEC_IMPORT=")
set(CMAKE_CXX_FLAGS_INIT "-DDECLSPEC_IMPORT=")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
