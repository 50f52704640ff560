# What both MinGW-w64 cross builds share; included by the per-target files,
# which set DLPV_MINGW_TRIPLET first.
#
# The posix thread model gives the standard library its threads and mutexes.
# Everything is linked statically, so the DLL and the test programs import
# nothing but the system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${DLPV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DLPV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${DLPV_MINGW_TRIPLET}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH /usr/${DLPV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
