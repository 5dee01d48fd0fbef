# The 32-bit Windows build: the plug-ins as DLLs the real host loads.
# Included by the top-level CMakeLists.txt instead of the Linux part, with the
# toolchain file cmake/mingw32.cmake and the libraries scripts/setup-win32.sh
# builds.
#
# The plug-ins link the C and C++ runtimes statically (the real host ships no
# libgcc or libstdc++ DLLs) and import their kx* functions from kxAPI32.dll
# through an import library made from foundation/hostapi/kxAPI32.def.

# Windows 7 API level; UTF-16 "W" functions are called by name.
add_compile_definitions(_WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)
add_link_options(-static -static-libgcc -static-libstdc++)
enable_testing()
# The Wine prefix the Windows test programs run in (make test-win32 boots it).
set(KX_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "Wine prefix of the Windows tests")

# Windows test programs run under Wine in the prefix make test-win32 boots,
# also when ctest lists a test program's cases (run_under_wine.sh picks the
# 32-bit or 64-bit loader, and skips where this machine cannot run it).
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${KX_WINEPREFIX} WINEDEBUG=-all
  ${CMAKE_SOURCE_DIR}/tests/win32/run_under_wine.sh)

find_package(SQLite3 REQUIRED)
find_package(pugixml REQUIRED)
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
# GEOS (static), for the substitute host (kxAPI32.dll, kxhost.exe).
find_package(GEOS QUIET)

# kxAPI32: the host library as the plug-ins see it: the import library of
# kxAPI32.dll (made by cmake/KxImportLibrary.cmake: undecorated imports for
# the plug-ins' decorated stdcall references) and the foundation the host
# library brings along on Linux.
set(KX_API32_DEF ${CMAKE_SOURCE_DIR}/foundation/hostapi/kxAPI32.def)
set(KX_API32_IMPLIB ${CMAKE_BINARY_DIR}/lib/libkxAPI32imp.a)
file(STRINGS ${KX_API32_DEF} kx_functions REGEX "^[ \t]+kx")
list(TRANSFORM kx_functions STRIP)
list(TRANSFORM kx_functions PREPEND "  reinterpret_cast<const void*>(&")
list(TRANSFORM kx_functions APPEND "),")
list(JOIN kx_functions "\n" kx_refs)
set(refs_source ${CMAKE_BINARY_DIR}/lib/kxapi32_refs.cpp)
file(WRITE ${refs_source}.in "// Generated from kxAPI32.def: a reference to every function it lists.\n"
  "#include \"foundation/hostapi/kxapi.h\"\n"
  "extern const void* const kxApi32References[] = {\n${kx_refs}\n};\n")
configure_file(${refs_source}.in ${refs_source} COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KX_API32_DEF})
add_library(kxAPI32_refs OBJECT ${refs_source})
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  # 64-bit: one calling convention, no decorations; the list is the import
  # library as it is (the references still check that the header declares
  # every listed function).
  add_custom_command(OUTPUT ${KX_API32_IMPLIB}
    COMMAND ${KX_DLLTOOL} -d ${KX_API32_DEF} -D kxAPI32.dll -l ${KX_API32_IMPLIB}
    DEPENDS ${KX_API32_DEF} kxAPI32_refs
    COMMENT "Import library of kxAPI32.dll")
else()
  add_custom_command(OUTPUT ${KX_API32_IMPLIB}
    COMMAND ${CMAKE_COMMAND} -DDEF=${KX_API32_DEF} -DREFS=$<TARGET_OBJECTS:kxAPI32_refs>
            -DNM=${KX_MINGW}-nm -DDLLTOOL=${KX_DLLTOOL} -DOUT=${KX_API32_IMPLIB}
            -DWORK=${CMAKE_BINARY_DIR}/lib -P ${CMAKE_CURRENT_LIST_DIR}/KxImportLibrary.cmake
    DEPENDS ${KX_API32_DEF} kxAPI32_refs $<TARGET_OBJECTS:kxAPI32_refs>
      ${CMAKE_CURRENT_LIST_DIR}/KxImportLibrary.cmake
    COMMENT "Import library of kxAPI32.dll")
endif()
add_custom_target(kxAPI32_imports DEPENDS ${KX_API32_IMPLIB})
add_library(kxAPI32 INTERFACE)
add_dependencies(kxAPI32 kxAPI32_imports)
target_link_libraries(kxAPI32 INTERFACE ${KX_API32_IMPLIB} kx_sql kx_platform kx_ui)

include(${CMAKE_CURRENT_LIST_DIR}/KxPlugin.cmake)

# The rooms: those of the top-level KX_ROOMS list (read from there, so that a
# room added there is built here too) without the Linux tests and the
# benchmarks; then the Windows checks. The 64-bit build, which runs under
# wine64 where 32-bit programs cannot run, takes the same rooms (the sample
# project binds every plug-in), or only the foundation where the host cannot
# be built.
file(READ ${CMAKE_SOURCE_DIR}/CMakeLists.txt top)
if(NOT top MATCHES "set\\(KX_ROOMS([^)]*)\\)")
  message(FATAL_ERROR "No KX_ROOMS list in the top-level CMakeLists.txt")
endif()
string(REGEX REPLACE "[ \t\r\n]+" ";" KX_WIN32_ROOMS "${CMAKE_MATCH_1}")
list(FILTER KX_WIN32_ROOMS EXCLUDE REGEX "^(|tests|bench)$")
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND NOT GEOS_FOUND)
  # Without the host nothing runs end to end: the platform layer's tests only.
  list(FILTER KX_WIN32_ROOMS INCLUDE REGEX "^foundation/.*$")
endif()
# Test programs run under Wine; their cases are listed when ctest starts,
# in the booted prefix.
find_package(GTest REQUIRED)
include(GoogleTest)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# The photo window's JPEG loader and ReportWeb's HTTP client (libcurl with
# Schannel: its CMake package names the system libraries it needs).
find_package(JPEG REQUIRED)
find_package(CURL REQUIRED)
if(NOT GEOS_FOUND)
  list(REMOVE_ITEM KX_WIN32_ROOMS host)
  message(WARNING "kxAPI32.dll and kxhost.exe are not built: GEOS for Windows is missing "
    "(scripts/setup-win32.sh builds it)")
endif()
list(APPEND KX_WIN32_ROOMS tests/win32)
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND host IN_LIST KX_WIN32_ROOMS)
  # What runs under wine64: the end-to-end tests of Dispatch and EditLedger
  # with their support, and the dBase module's tests on the Windows file layer.
  list(APPEND KX_WIN32_ROOMS tests/support tests/dispatch tests/editledger tests/storage)
endif()
foreach(room ${KX_WIN32_ROOMS})
  if(EXISTS ${CMAKE_SOURCE_DIR}/${room}/CMakeLists.txt)
    add_subdirectory(${room})
  endif()
endforeach()

# Every static library that calls kx* functions links the host interface:
# with the import library as its dependency, it comes after them on each
# link line (a DLL, unlike a shared library on Linux, resolves at link time).
target_link_libraries(kx_hostapi PUBLIC kxAPI32)

# The system DLLs a plug-in may import besides KERNEL32, USER32, ADVAPI32, the
# C runtime and kxAPI32.dll (checked by exports.NAME): those whose import
# libraries its link closure names. A library carries the system libraries it
# needs (kx_platform crypt32 for the user's data protection, CURL::libcurl
# ws2_32, crypt32, bcrypt, ...), so every plug-in that links it may import
# them and no plug-in has to repeat them.
function(kx_collect_system_libraries item out_var)
  set(found ${${out_var}})
  if(item MATCHES "^[$]<LINK_ONLY:(.+)>$")
    set(item ${CMAKE_MATCH_1})
  elseif(item MATCHES "^[$]<LINK_LIBRARY:[A-Z_]+,(.+)>$")
    set(item ${CMAKE_MATCH_1})
  endif()
  if(TARGET ${item})
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    get_property(seen GLOBAL PROPERTY KX_SYSTEM_LIBRARIES_SEEN)
    if(NOT item IN_LIST seen)
      set_property(GLOBAL APPEND PROPERTY KX_SYSTEM_LIBRARIES_SEEN ${item})
      get_target_property(imported ${item} IMPORTED)
      get_target_property(type ${item} TYPE)
      set(links "")
      if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${item} LINK_LIBRARIES)
      endif()
      get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
      foreach(link IN LISTS links interface)
        if(link)
          kx_collect_system_libraries(${link} found)
        endif()
      endforeach()
    endif()
  else()
    string(REGEX REPLACE "^-l" "" name "${item}")
    string(TOLOWER "${name}" name)
    if(name MATCHES "^[a-z0-9_]+$" AND EXISTS /usr/${KX_MINGW}/lib/lib${name}.a)
      list(APPEND found ${name})
    endif()
  endif()
  list(REMOVE_DUPLICATES found)
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()
# The same for the substitute host's kxAPI32.dll (ODBC32 for the database
# layer, ...), which win32.host_exports checks.
get_property(plugins GLOBAL PROPERTY KX_PLUGIN_TARGETS)
if(TARGET kxAPI32_dll)
  list(APPEND plugins kxAPI32_dll)
endif()
foreach(plugin IN LISTS plugins)
  set_property(GLOBAL PROPERTY KX_SYSTEM_LIBRARIES_SEEN "")
  set(system_libraries "")
  kx_collect_system_libraries(${plugin} system_libraries)
  list(JOIN system_libraries "," system_libraries)
  set_property(TARGET ${plugin} PROPERTY KX_LINKED_SYSTEM_DLLS "${system_libraries}")
endforeach()
