# kx_add_plugin(NAME SOURCES ... EXPORTS ... [MANIFEST file] [LIBRARIES ...]
#               [SYSTEM_DLLS ...])
#
# Builds a plug-in library the host loads by file name: NAME.so (NAME.dll on
# Windows) without the "lib" prefix. Exactly the listed exports are visible: a
# linker version script on Linux; on Windows the same list as a .def file, the
# names undecorated (stdcall fixup), the C and C++ runtimes linked statically.
# Plug-ins link against the host library kxAPI32, as they import kxAPI32.dll.
#
# MANIFEST names the plug-in's manifest (bindings.cfg of its folder; a folder
# that builds several libraries gives each its own file): which export serves
# which host event, in the syntax of the host's binding file. It is installed
# beside the library as NAME.bindings.cfg, where the host looks for it.
#
# Each plug-in gets the test exports.NAME: the built library exports exactly
# EXPORTS (on Windows undecorated, and it imports only from KERNEL32, USER32,
# ADVAPI32, the C runtime, kxAPI32.dll and the SYSTEM_DLLS named here), and
# its manifest binds only exports of this library, each line with its text
# encoding, in a form the host reads. A library the plug-in links may name
# system DLLs of its own (names without .dll) in its KX_SYSTEM_DLLS property
# (the database layer: odbc32); they are allowed as well.
set(KX_CHECK_EXPORTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckPluginExports.cmake)

# The KX_SYSTEM_DLLS of the targets and of everything they link, appended to out.
function(kx_linked_system_dlls out)
  set(dlls ${${out}})
  set(seen "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" item "${item}")
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(own ${item} KX_SYSTEM_DLLS)
    if(own)
      list(APPEND dlls ${own})
    endif()
    get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES dlls)
  set(${out} ${dlls} PARENT_SCOPE)
endfunction()

function(kx_add_plugin name)
  cmake_parse_arguments(P "" "MANIFEST" "SOURCES;EXPORTS;LIBRARIES;SYSTEM_DLLS" ${ARGN})
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
  list(JOIN P_EXPORTS ";\n    " globals)
  file(WRITE ${map} "{\n  global:\n    ${globals};\n  local: *;\n};\n")
  list(JOIN P_EXPORTS "\n  " defexports)
  file(WRITE ${def} "LIBRARY ${name}.dll\nEXPORTS\n  ${defexports}\n")
  if(WIN32)
    # The .def file as a source is what the linker exports, nothing else;
    # the stdcall fixup matches Name@12 to Name (exports) and the kx*
    # references to the undecorated import library.
    add_library(${name} SHARED ${P_SOURCES} ${def})
    set_target_properties(${name} PROPERTIES PREFIX "")
    target_link_options(${name} PRIVATE "-Wl,--enable-stdcall-fixup" "-Wl,--no-undefined")
  else()
    add_library(${name} SHARED ${P_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "" BUILD_RPATH "$ORIGIN")
    target_link_options(${name} PRIVATE "-Wl,--version-script=${map}" "-Wl,--no-undefined")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
  target_link_libraries(${name} PRIVATE ${P_LIBRARIES} kx_hostapi kxAPI32)
  target_compile_definitions(${name} PRIVATE KX_PLUGIN_FILE="${name}")
  set_property(GLOBAL APPEND PROPERTY KX_PLUGIN_TARGETS ${name})
  set_property(TARGET ${name} PROPERTY KX_EXPORTS "${P_EXPORTS}")

  list(JOIN P_EXPORTS "," exports)
  set(check -DNAME=${name} -DLIBRARY=$<TARGET_FILE:${name}> -DEXPORTS=${exports})
  if(WIN32)
    kx_linked_system_dlls(P_SYSTEM_DLLS ${P_LIBRARIES} kx_hostapi kxAPI32)
    list(JOIN P_SYSTEM_DLLS "," system_dlls)
    list(APPEND check -DOBJDUMP=${CMAKE_OBJDUMP} -DSYSTEM_DLLS=${system_dlls})
  endif()
  if(P_MANIFEST)
    get_filename_component(manifest ${P_MANIFEST} ABSOLUTE)
    # Copied again whenever the source changes (configure_file re-runs cmake).
    configure_file(${manifest} ${KX_BIN_DIR}/${name}.bindings.cfg COPYONLY)
    list(APPEND check -DMANIFEST=${manifest} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR})
    if(NOT WIN32)
      list(APPEND check -DKXHOST=$<TARGET_FILE:kxhost>)
    endif()
  endif()
  add_test(NAME exports.${name} COMMAND ${CMAKE_COMMAND} ${check} -P ${KX_CHECK_EXPORTS_SCRIPT})
endfunction()
