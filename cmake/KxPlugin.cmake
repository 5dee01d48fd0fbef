# kx_add_plugin(NAME SOURCES ... EXPORTS ... [MANIFEST file] [LIBRARIES ...])
#
# Builds a plug-in library the host loads by file name: NAME.so without the
# "lib" prefix. Exactly the listed exports are visible (a linker version script
# on Linux; the same list is written as a .def file for the Windows build).
# Plug-ins link against the host library kxAPI32, as they import kxAPI32.dll.
#
# MANIFEST names the plug-in's manifest (bindings.cfg of its folder; a folder
# that builds several libraries gives each its own file): which export serves
# which host event, in the syntax of the host's binding file. It is installed
# beside the library as NAME.bindings.cfg, where the host looks for it.
#
# Each plug-in gets the test exports.NAME: the built library exports exactly
# EXPORTS, and its manifest binds only exports of this library, each line
# with its text encoding, in a form the host reads.
set(KX_CHECK_EXPORTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckPluginExports.cmake)

function(kx_add_plugin name)
  cmake_parse_arguments(P "" "MANIFEST" "SOURCES;EXPORTS;LIBRARIES" ${ARGN})
  add_library(${name} SHARED ${P_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" BUILD_RPATH "$ORIGIN")
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
  list(JOIN P_EXPORTS ";\n    " globals)
  file(WRITE ${map} "{\n  global:\n    ${globals};\n  local: *;\n};\n")
  list(JOIN P_EXPORTS "\n  " defexports)
  file(WRITE ${def} "LIBRARY ${name}\nEXPORTS\n  ${defexports}\n")
  target_link_options(${name} PRIVATE "-Wl,--version-script=${map}" "-Wl,--no-undefined")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
  target_link_libraries(${name} PRIVATE ${P_LIBRARIES} kx_hostapi kxAPI32)
  target_compile_definitions(${name} PRIVATE KX_PLUGIN_FILE="${name}")
  set_property(GLOBAL APPEND PROPERTY KX_PLUGIN_TARGETS ${name})
  set_property(TARGET ${name} PROPERTY KX_EXPORTS "${P_EXPORTS}")

  list(JOIN P_EXPORTS "," exports)
  set(check -DNAME=${name} -DLIBRARY=$<TARGET_FILE:${name}> -DEXPORTS=${exports})
  if(P_MANIFEST)
    get_filename_component(manifest ${P_MANIFEST} ABSOLUTE)
    # Copied again whenever the source changes (configure_file re-runs cmake).
    configure_file(${manifest} ${KX_BIN_DIR}/${name}.bindings.cfg COPYONLY)
    list(APPEND check -DMANIFEST=${manifest} -DKXHOST=$<TARGET_FILE:kxhost>
         -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME exports.${name} COMMAND ${CMAKE_COMMAND} ${check} -P ${KX_CHECK_EXPORTS_SCRIPT})
endfunction()
