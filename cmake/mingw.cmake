# The mingw-w64 cross toolchain (posix threads: std::thread and std::mutex),
# as Debian packages it, for KX_MINGW_ARCH (i686 or x86_64; set by
# mingw32.cmake and mingw64.cmake, which include this file). The libraries
# scripts/setup-win32.sh builds are searched in KX_WIN32_DEPS/prefix (i686)
# or KX_WIN32_DEPS/prefix-x86_64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${KX_MINGW_ARCH})

set(KX_MINGW ${KX_MINGW_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${KX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KX_MINGW}-windres)
set(CMAKE_AR ${KX_MINGW}-ar)
set(CMAKE_RANLIB ${KX_MINGW}-ranlib)
set(CMAKE_OBJDUMP ${KX_MINGW}-objdump)
set(KX_DLLTOOL ${KX_MINGW}-dlltool)

if(DEFINED ENV{KX_WIN32_DEPS})
  set(KX_WIN32_DEPS $ENV{KX_WIN32_DEPS})
else()
  set(KX_WIN32_DEPS $ENV{HOME}/.cache/kartix-win32)
endif()
if(KX_MINGW_ARCH STREQUAL "i686")
  set(KX_WIN32_PREFIX ${KX_WIN32_DEPS}/prefix)
else()
  set(KX_WIN32_PREFIX ${KX_WIN32_DEPS}/prefix-${KX_MINGW_ARCH})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${KX_MINGW} ${KX_WIN32_PREFIX})
set(CMAKE_PREFIX_PATH ${KX_WIN32_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows programs of the tests run through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
