# kx_add_plugin(NAME SOURCES ... EXPORTS ... [LIBRARIES ...])
#
# Builds a plug-in library the host loads by file name: NAME.so without the
# "lib" prefix. Exactly the listed exports are visible (a linker version script
# on Linux; the same list is written as a .def file for the Windows build).
# Plug-ins link against the host library kxAPI32, as they import kxAPI32.dll.
function(kx_add_plugin name)
  cmake_parse_arguments(P "" "" "SOURCES;EXPORTS;LIBRARIES" ${ARGN})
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
endfunction()
