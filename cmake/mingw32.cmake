# Toolchain file of the Windows build: 32-bit, as the real host loads its
# plug-ins (cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake).
set(KX_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
