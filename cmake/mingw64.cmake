# Toolchain file of the 64-bit Windows build of the platform layer's tests
# (tests/win32/platform): they run under 64-bit Wine where the machine cannot
# run 32-bit programs. The deliverables are always built 32-bit (mingw32.cmake).
set(KX_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
