# Cross build of dlpvalidate.dll for 64-bit Windows (Debian packages
# g++-mingw-w64-x86-64, and wine64 to run the tests):
#   cmake -S . -B build/windows-x64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DLPV_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# The test programs run under Wine: quiet, without a display, in a prefix of
# this build tree's own (created by the first test, see tests/windows). The
# overrides keep Wine from offering its .NET and HTML engines, and from
# starting its debugger when a death test's child faults on purpose.
find_program(DLPV_WINE NAMES wine wine64)
if(DLPV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml,winedbg.exe=d DISPLAY= ${DLPV_WINE})
endif()
