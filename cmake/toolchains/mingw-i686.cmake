# Cross build of dlpvalidate.dll for 32-bit x86 Windows (Debian package
# g++-mingw-w64-i686):
#   cmake -S . -B build/windows-x86 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake
# No emulator is set: 64-bit Wine runs no 32-bit programs, so this build
# checks the DLL's export table and calling convention only. With a 32-bit
# Wine, add -DCMAKE_CROSSCOMPILING_EMULATOR=wine to run the tests too.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(DLPV_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
